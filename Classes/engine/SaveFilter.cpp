// The replay filter. A slot may come from anywhere, so a load runs only
// what a script would have recorded: each record keeps only its own kinds
// of tag, and no block read from a slot, nor the handler it names, may be
// one of the tags that reach outside the game (native code, the browser,
// Lua, files). Refused blocks leave the slot and are reported.
#include "engine/SaveData.h"

namespace orvanta {

namespace {

using Names = std::set<std::string, std::less<>>;

const Names kRefused{"callnative", "openbrowser", "lua", "file"};
const Names kMessageKinds{"print", "rt", "font", "/font", "fontinit", "ruby", "/ruby", "indent",
                          "prohibit", "link", "/link", "scein", "sceout", "voice", "/voice"};
const Names kSettingKinds{"indent", "prohibit"};
const Names kLayerKinds{"lyc", "lyprop", "lytween", "anime", "lyedit", "video",
                        "setonclick", "setonrollover", "setonrollout", "setondragin",
                        "setondrag", "setondragout", "delonclick", "delonrollover",
                        "delonrollout", "delondragin", "delondrag", "delondragout", "lyevent"};
const Names kEffectKinds{"seplay", "sefadein", "voice"};
const Names kMusicKinds{"splay", "sfadein", "sxfade"};

// Keeps the allowed blocks of a list, in order.
template <class List>
void FilterList(List& list, const Names* allowed, std::vector<CScriptBlock>& refused) {
  auto keep = list.begin();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (!CSaveData::Allowed(*it, allowed)) {
      refused.push_back(std::move(*it));
      continue;
    }
    if (keep != it) *keep = std::move(*it);
    ++keep;
  }
  list.erase(keep, list.end());
}

template <class Map>
void FilterMap(Map& map, const Names* allowed, std::vector<CScriptBlock>& refused) {
  for (auto it = map.begin(); it != map.end();) {
    if (CSaveData::Allowed(it->second, allowed)) {
      ++it;
      continue;
    }
    refused.push_back(std::move(it->second));
    it = map.erase(it);
  }
}

// An empty block stands for "none" and passes.
void FilterOne(CScriptBlock& b, const Names* allowed, std::vector<CScriptBlock>& refused) {
  if (b.command.empty() || CSaveData::Allowed(b, allowed)) return;
  refused.push_back(std::move(b));
  b = CScriptBlock();
}

} // namespace

// A handler written with '$' would be evaluated when it runs: recorded
// tags were evaluated before they were recorded, so only a crafted one
// has it.
bool CSaveData::Allowed(const CScriptBlock& b, const Names* allowed) {
  if (allowed && !allowed->count(b.command)) return false;
  if (kRefused.count(b.command)) return false;
  auto handler = b.parameters.find("handler");
  if (handler == b.parameters.end()) return true;
  const std::string& name = handler->second;
  return !kRefused.count(name) && (name.empty() || name[0] != '$');
}

void CSaveData::Filter(CSlot& s) {
  std::vector<CScriptBlock>& out = s.refused;
  FilterList(s.caret.pending, nullptr, out);
  for (CCaret& entry : s.callStack) FilterList(entry.pending, nullptr, out);
  for (CScriptBlock& slot : s.slots) FilterOne(slot, nullptr, out);
  FilterMap(s.push, nullptr, out);
  for (auto& [layer, tags] : s.messageRecords) FilterList(tags, &kMessageKinds, out);
  FilterMap(s.settings, &kSettingKinds, out);
  FilterMap(s.pendingSettings, &kSettingKinds, out);
  for (auto& [id, tags] : s.layerRecords) FilterList(tags, &kLayerKinds, out);
  FilterMap(s.loopEffects, &kEffectKinds, out);
  if (s.loopMusicPresent) {
    FilterOne(s.loopMusic, &kMusicKinds, out);
    s.loopMusicPresent = !s.loopMusic.command.empty();
  }
}

} // namespace orvanta
