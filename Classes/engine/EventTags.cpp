// The event family: layer events reaching the script (OnEvent) and the tags
// that install and remove handlers: seton*/delon* of layers, keys, sound
// completion and the engine slots, and lyevent.
#include "engine/EventTags.h"

#include "GRAPHICS/Stage.h"
#include "app/Ini.h"

namespace orvanta {

namespace {

struct LayerTag {
  const char* set;
  const char* del;
  int kind;
};

const LayerTag kLayerTags[] = {
    {"setonclick", "delonclick", ILayer::EVENT_CLICK},
    {"setonrollover", "delonrollover", ILayer::EVENT_ROLLOVER},
    {"setonrollout", "delonrollout", ILayer::EVENT_ROLLOUT},
    {"setondragin", "delondragin", ILayer::EVENT_DRAGIN},
    {"setondrag", "delondrag", ILayer::EVENT_DRAG},
    {"setondragout", "delondragout", ILayer::EVENT_DRAGOUT},
};

// In slot order.
const char* const kSlotTags[CEventTags::SLOT_COUNT][2] = {
    {"setonautomodein", "delonautomodein"},
    {"setonautomodeout", "delonautomodeout"},
    {"setoncommandskipin", "deloncommandskipin"},
    {"setoncommandskipout", "deloncommandskipout"},
    {"setoncontrolskipin", "deloncontrolskipin"},
    {"setoncontrolskipout", "deloncontrolskipout"},
    {"setonhidein", "delonhidein"},
    {"setonhideout", "delonhideout"},
    {"setonbacklogin", "delonbacklogin"},
    {"setonbacklogout", "delonbacklogout"},
    {"setondirchg", "delondirchg"},
};

// lyevent's type values, in kind order.
const char* const kEventTypes[ILayer::EVENT_COUNT] = {"click", "rollover", "rollout", "dragin", "drag", "dragout"};

int LayerKind(const std::string& command) {
  for (const LayerTag& t : kLayerTags)
    if (command == t.set || command == t.del) return t.kind;
  return -1;
}

int SlotOf(const std::string& command) {
  for (int i = 0; i < CEventTags::SLOT_COUNT; ++i)
    if (command == kSlotTags[i][0] || command == kSlotTags[i][1]) return i;
  return -1;
}

int EventType(const std::string& type) {
  for (int i = 0; i < ILayer::EVENT_COUNT; ++i)
    if (type == kEventTypes[i]) return i;
  return -1;
}

// Clicks and rollovers pass through to the layers behind only when asked;
// the other kinds always do.
bool Penetrates(const CScriptBlock& b, int kind) {
  if (kind != ILayer::EVENT_CLICK && kind != ILayer::EVENT_ROLLOVER) return true;
  return Has(b, "penetration") && Param(b, "penetration") != "0";
}

// A label without a file means the file current when the tag ran.
CScriptBlock HandlerTag(const CScriptBlock& b, const std::string& currentFile) {
  CScriptBlock tag = b;
  if (Has(tag, "label") && !Has(tag, "file")) tag.parameters["file"] = currentFile;
  return tag;
}

// Drops the records of id for which drop holds, keeping the others in order.
template <class F> void DropRecords(CLayerRecords& records, const std::string& id, F drop) {
  auto it = records.Get().find(id);
  if (it == records.Get().end()) return;
  std::vector<CScriptBlock> kept;
  for (const CScriptBlock& tag : it->second)
    if (!drop(tag)) kept.push_back(tag);
  records.Erase(id);
  for (const CScriptBlock& tag : kept) records.Append(id, tag);
}

} // namespace

CEventTags::CEventTags(IEngineCore& core) : m_core(core) {
  for (const LayerTag& t : kLayerTags) {
    core.RegisterTag(t.set, this, &CEventTags::TagSetOnLayer);
    core.RegisterTag(t.del, this, &CEventTags::TagDelOnLayer);
  }
  for (const auto& names : kSlotTags) {
    core.RegisterTag(names[0], this, &CEventTags::TagSetOnSlot);
    core.RegisterTag(names[1], this, &CEventTags::TagDelOnSlot);
  }
  core.RegisterTag("setonpush", this, &CEventTags::TagSetOnPush);
  core.RegisterTag("delonpush", this, &CEventTags::TagDelOnPush);
  core.RegisterTag("setonsoundfinish", this, &CEventTags::TagSetOnSoundFinish);
  core.RegisterTag("delonsoundfinish", this, &CEventTags::TagDelOnSoundFinish);
  core.RegisterTag("lyevent", this, &CEventTags::TagLyevent);
}

void CEventTags::Reset() {
  for (CScriptBlock& slot : m_state.slots) slot = CScriptBlock();
}

void CEventTags::OnEvent(int kind, bool penetration, const CScriptBlock& tag) {
  if (!penetration && (kind == ILayer::EVENT_CLICK || kind == ILayer::EVENT_ROLLOVER)) {
    uint8_t& consumed = kind == ILayer::EVENT_CLICK ? m_clickConsumed : m_rolloverConsumed;
    if (consumed) return;
    consumed = 1;
  }
  m_core.OfferHandler(tag);
}

// The handler goes to both page layers of an image node; a rollout handler
// through SetRolloutHandler, which keeps the pointer's present place from
// counting as a rollout.
void CEventTags::SetLayerHandler(CLayerSet& node, int kind, bool penetration, const CScriptBlock& tag) {
  ILayer::Handler h = [this, kind, penetration, tag] { OnEvent(kind, penetration, tag); };
  if (kind != ILayer::EVENT_ROLLOUT) {
    node.SetHandler(kind, std::move(h));
    return;
  }
  const LayerPtr pages[2] = {node.FrontLayer(), node.BackLayer()};
  for (int i = 0; i < 2; ++i) {
    if (!pages[i] || (i == 1 && pages[1] == pages[0])) continue;
    if (auto* layer = dynamic_cast<CLayer*>(pages[i].get()))
      layer->SetRolloutHandler(h);
    else
      pages[i]->SetHandler(kind, h);
  }
}

void CEventTags::TagSetOnLayer(CScriptBlock& b, bool internal) {
  int kind = LayerKind(b.command);
  CScriptBlock tag = HandlerTag(b, m_core.Caret().file);
  std::string id = Param(tag, "id");
  std::shared_ptr<CLayerSet> node = m_core.Stage().Root()->GetLayer(id);
  if (!node || kind < 0) return;
  SetLayerHandler(*node, kind, Penetrates(tag, kind), tag);
  if (!internal) m_core.Stage().LayerRecords().Append(id, tag);
}

void CEventTags::TagDelOnLayer(CScriptBlock& b, bool internal) {
  int kind = LayerKind(b.command);
  std::string id = Param(b, "id");
  std::shared_ptr<CLayerSet> node = m_core.Stage().Root()->GetLayer(id);
  if (!node || kind < 0) return;
  node->SetHandler(kind, {});
  if (!internal) m_core.Stage().LayerRecords().Append(id, b);
}

void CEventTags::TagSetOnPush(CScriptBlock& b, bool) {
  m_state.push[Atoi(Param(b, "key"))] = HandlerTag(b, m_core.Caret().file);
}

void CEventTags::TagDelOnPush(CScriptBlock& b, bool) { m_state.push.erase(Atoi(Param(b, "key"))); }

// Kept by channel id, and handed to the sound family, whose managers fire
// them through OnEvent(EVENT_CLICK, true, tag); without an id the handler
// is global.
void CEventTags::TagSetOnSoundFinish(CScriptBlock& b, bool) {
  if (Has(b, "id") && Param(b, "id").empty()) return;
  CScriptBlock& tag = m_state.soundFinish[Param(b, "id")] = HandlerTag(b, m_core.Caret().file);
  if (m_soundFinishHook) m_soundFinishHook(tag, true);
}

void CEventTags::TagDelOnSoundFinish(CScriptBlock& b, bool) {
  if (Has(b, "id") && Param(b, "id").empty()) return;
  m_state.soundFinish.erase(Param(b, "id"));
  if (m_soundFinishHook) m_soundFinishHook(b, false);
}

void CEventTags::TagSetOnSlot(CScriptBlock& b, bool) {
  int slot = SlotOf(b.command);
  if (slot >= 0) m_state.slots[slot] = HandlerTag(b, m_core.Caret().file);
}

void CEventTags::TagDelOnSlot(CScriptBlock& b, bool) {
  int slot = SlotOf(b.command);
  if (slot >= 0) m_state.slots[slot] = CScriptBlock();
}

// mode init installs this tag as the handler of type, reset removes it,
// enable and disable switch the kind (below a pure set: on every layer
// there now). The records keep what a load must replay.
void CEventTags::TagLyevent(CScriptBlock& b, bool internal) {
  if (!Has(b, "id")) return;
  std::string id = Param(b, "id"), type = Param(b, "type"), mode = Param(b, "mode");
  std::shared_ptr<CLayerSet> node = m_core.Stage().Root()->GetLayer(id);
  int kind = EventType(type);
  if (!node || kind < 0) return;
  const bool image = node->GetKind() == CLayerSet::KIND_LAYER;
  CLayerRecords& records = m_core.Stage().LayerRecords();
  auto sameType = [&](const CScriptBlock& r) { return r.command == b.command && Param(r, "type") == type; };
  auto disabling = [&](const CScriptBlock& r) { return sameType(r) && Param(r, "mode") == "disable"; };

  if (mode == "init") {
    SetLayerHandler(*node, kind, Penetrates(b, kind), b);
    if (image) node->SetHandlerEnabled(kind, true);
    if (internal) return;
    DropRecords(records, id, sameType);
    records.Append(id, b);
  } else if (mode == "reset") {
    node->SetHandler(kind, {});
    if (image) node->SetHandlerEnabled(kind, true);
    if (!internal) DropRecords(records, id, sameType);
  } else if (mode == "enable") {
    node->SetHandlerEnabled(kind, true);
    if (!internal) DropRecords(records, id, disabling);
  } else if (mode == "disable") {
    node->SetHandlerEnabled(kind, false);
    if (internal) return;
    DropRecords(records, id, disabling);
    records.Append(id, b);
  }
}

} // namespace orvanta
