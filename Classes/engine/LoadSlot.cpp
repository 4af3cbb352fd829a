// Loading a slot: the whole stream is read and checked into a CSlot first;
// only an intact slot restarts the engine and is applied, step by step.
#include "GRAPHICS/Stage.h"
#include "engine/Orvanta.h"
#include "text/LinkableTextLayer.h"

namespace orvanta {

namespace {
const char kRefusedTag[] = "セーブデータの不正なタグを無視しました。";
const char kRepaired[] = "ロードデータを自己修復しました file:%s index:%d->%lu";
const char kNotRepaired[] = "ロードデータの自己修復に失敗しました file:%s index:%d";

bool SameBlock(const CScriptBlock& a, const CScriptBlock& b) {
  return a.command == b.command && a.parameters == b.parameters;
}
} // namespace

// Reads every field, then judges: a stream that met any damage is refused
// as a whole. The backlog is read into a scratch one only to check it; it
// is read again from body when applied.
bool CSaveData::ParseSlot(const uint8_t* data, std::size_t n, CSlot& s, ScriptCharset charset) {
  if (n < 4) return true; // not even the field table
  CSerializer in;
  in.Open(data, n);
  in.ReadByte(AUTOMODE_ALLOWED, s.automodeAllowed);
  in.ReadContainer(ICONS, s.icons);
  in.ReadByte(SKIP_ALLOWED, s.skipAllowed);
  std::any keys;
  in.ReadAny(KEY_CONFIG, keys); // key bindings stay as they are
  in.ReadContainer(MACRO_FILES, s.macroFiles);
  in.ReadByte(ALREADY_READ_TRACKING, s.alreadyReadTracking);
  s.hasCaret = !in.ReadObject(CARET, s.caret);
  in.ReadContainer(CALL_STACK, s.callStack);
  in.ReadByte(RCLICK_ENABLED, s.input.rclickEnabled);
  in.ReadText(RCLICK_FILE, s.input.rclickFile);
  in.ReadByte(RCLICK_ACTIVE, s.input.rclickActive);
  in.ReadInt(RCLICK_DEPTH, s.input.rclickDepth);
  in.ReadInt(AUTOSAVE, s.autosave);
  s.hasDebug = !in.ReadInt(DEBUG_MODE, s.debugMode);
  s.hasDebug &= !in.ReadInt(DEBUG_LEVEL, s.debugLevel);
  in.ReadByte(STOP_BY_CLICK, s.stopByClick);
  in.ReadByte(STOP_BY_STOP, s.stopByStop);
  in.ReadContainer(SYNCSE, s.syncse);
  in.ReadByte(SKIP_UNREAD, s.skipUnread);
  in.ReadText(MESSAGE_LAYER, s.messageLayer);
  in.ReadContainer(MESSAGE_STACK, s.messageStack);
  in.ReadObject(DEFAULT_FONT, s.defaultFont);
  const FIELD tweens[] = {TWEEN_IN, TWEEN_OUT, TWEEN_SHOW, TWEEN_HIDE};
  for (int k = 0; k < 4; ++k) in.ReadContainer(tweens[k], s.tweens[k]);
  in.ReadByte(HIDE_ALLOWED, s.hideAllowed);
  in.ReadContainer(WINDOW_SET, s.windowSet);
  in.ReadText(BACKLOG_LAYER, s.backlog.layerName);
  in.ReadByte(DEFAULT_BACKLOG, s.defaultBacklog);
  in.ReadByte(INCLUDE_FONT, s.backlog.includeFont);
  in.ReadByte(BACKLOG_ALLOWED, s.backlog.allowed);
  in.ReadContainer(BACKLOG_HIDE, s.backlog.hideSet);
  in.ReadContainer(COMPANIONS, s.backlog.companions);
  in.ReadContainer(GLYPHS, s.glyphs);
  in.ReadContainer(PUSH, s.push);
  for (uint32_t i = 0; i < 10; ++i) in.ReadObject(SLOT_FIRST + i, s.slots[i]);
  in.ReadObject(SLOT_DIRCHG, s.slots[CEventTags::SLOT_DIRCHG]);
  const FIELD lua[] = {LUA_ENTER_FRAME, LUA_CLICK_WAIT, LUA_CLICK_WAIT_OUT, LUA_SAVE, LUA_LOAD};
  for (int i = 0; i < 5; ++i)
    if (!in.ReadText(lua[i], s.lua[i])) s.luaPresent |= uint8_t(1 << i);
  in.ReadContainer(MESSAGE_RECORDS, s.messageRecords);
  in.ReadContainer(FONT_STACKS, s.fontStacks);
  in.ReadContainer(SETTINGS, s.settings);
  in.ReadContainer(PENDING_SETTINGS, s.pendingSettings);
  in.ReadContainer(LAYER_RECORDS, s.layerRecords);
  in.ReadContainer(LOOP_EFFECTS, s.loopEffects);
  in.ReadByte(LOOP_MUSIC_PRESENT, s.loopMusicPresent);
  if (s.loopMusicPresent) in.ReadObject(LOOP_MUSIC, s.loopMusic);
  s.variables = std::make_unique<COrvantaVariables>();
  s.variables->SetCharset(charset);
  s.variables->AddQuote('\'');
  in.ReadObject(VARIABLES, *s.variables);
  in.ReadContainer(ATTACHED, s.attached);
  s.hasBacklog = in.HasField(BACKLOG);
  if (s.hasBacklog) {
    CBackLog scratch(nullptr, nullptr, 0, 0);
    in.ReadObject(BACKLOG, scratch);
    s.body.assign(data, data + n);
  }
  if (in.Faulted()) return true;
  Filter(s);
  return false;
}

void CSaveData::Replay(const CScriptBlock& b) {
  CScriptBlock copy = b;
  m_engine.ExecuteBlock(copy, true);
}

void CSaveData::ApplySlot(CSlot& s, const std::string& name) {
  COrvanta& e = m_engine;
  CModeTags::CState& modes = e.m_modes.State();
  CMessageTags& messages = e.m_messages;
  CMessageTags::CState& text = messages.State();
  CEventTags::CState& events = e.m_events.State();
  CSoundTags& sound = e.m_sound;

  // 1. A fresh start, which also reads the global files.
  e.Initialize();
  for (const CScriptBlock& b : s.refused) e.Log(1, b.ToDiagnostic(name, e.Text(kRefusedTag)));

  // 2. The fields before the variables.
  modes.automodeAllowed = s.automodeAllowed;
  modes.icons = std::move(s.icons);
  modes.skipAllowed = s.skipAllowed;
  e.m_macroFiles = std::move(s.macroFiles);
  modes.alreadyReadTracking = s.alreadyReadTracking;
  if (s.hasCaret) e.m_caret = std::move(s.caret);
  e.m_callStack.assign(std::make_move_iterator(s.callStack.begin()),
                       std::make_move_iterator(s.callStack.end()));
  e.m_inputTags.State() = std::move(s.input);
  m_autosave = s.autosave;
  if (s.hasDebug) e.SetDebug(s.debugMode, s.debugLevel);
  modes.stopByClick = s.stopByClick;
  modes.stopByStop = s.stopByStop;
  modes.syncse = std::move(s.syncse);
  modes.skipUnread = s.skipUnread;
  text.nameStack = std::move(s.messageStack);
  text.defaults = s.defaultFont;
  using Lists = CMessageTags::CTweenLists;
  CMessageTags::TweenList Lists::*kinds[] = {&Lists::in, &Lists::out, &Lists::show, &Lists::hide};
  for (int k = 0; k < 4; ++k)
    for (const auto& [layer, list] : s.tweens[k]) text.tweens[layer].*kinds[k] = TweenListFromAny(list);
  modes.hideAllowed = s.hideAllowed;
  modes.windowSet = std::move(s.windowSet);
  e.m_backlog.State() = std::move(s.backlog);
  text.defaultBacklog = s.defaultBacklog;
  text.glyphs = std::move(s.glyphs);
  events.push = std::move(s.push);
  for (int i = 0; i < CEventTags::SLOT_COUNT; ++i) events.slots[i] = std::move(s.slots[i]);
  // The Lua state itself stays as it is; only the handler names come back.
  auto names = LuaNames(e);
  for (int i = 0; i < 5; ++i)
    if (s.luaPresent & (1 << i)) *names[i] = std::move(s.lua[i]);
  // The font stacks go in before any layer is chosen, so that choosing
  // one does not give it the default font state instead.
  for (auto& [layer, tags] : s.messageRecords) text.records[layer].tags = std::move(tags);
  for (const auto& [layer, fonts] : s.fontStacks) {
    text.records[layer].pageStartFonts = fonts;
    text.fonts[layer] = fonts;
  }
  for (auto& [layer, tag] : s.settings) text.records[layer].carried = std::move(tag);
  for (auto& [layer, tag] : s.pendingSettings) text.records[layer].setting = std::move(tag);
  CLayerRecords& records = e.m_stage->LayerRecords();
  records.Clear();
  for (const auto& [id, tags] : s.layerRecords)
    for (const CScriptBlock& tag : tags) records.Append(id, tag);
  sound.State().storedEffects = s.loopEffects;
  sound.State().storedMusic = s.loopMusicPresent ? s.loopMusic : CScriptBlock();

  // 3, 4. The slot's variables, then the global files over them.
  e.m_variables = std::move(s.variables);
  e.m_variables->SetCharset(e.m_charset);
  ReadFile("saveg.dat");
  ReadFile("system.dat");
  e.SetEngineVariables();

  // 5. The backlog.
  e.m_backlog.Renew();
  if (s.hasBacklog) {
    CSerializer in;
    in.Open(s.body.data(), s.body.size());
    in.ReadObject(BACKLOG, e.m_backlog.BackLog());
  }

  // 7, 8. The scripts of every position, and positions moved by edits.
  for (const CCaret& entry : e.m_callStack) {
    std::string file = entry.file;
    e.LoadScript(file);
  }
  std::string file = e.m_caret.file;
  e.LoadScript(file);
  RepairPositions();

  // 9 to 16: the screen is rebuilt in the loading state, where no tag
  // changes the state and fired handlers wait.
  e.SetState(IEngineCore::STATUS_LOADING);
  for (const std::string& layer : s.attached) messages.Select(layer, 1);
  for (const auto& [layer, fonts] : s.fontStacks) {
    if (fonts.empty()) continue;
    messages.Select(layer, 0);
    messages.Current().SetFontProperty(fonts.back());
  }
  for (const auto& [layer, tag] : text.records) {
    if (tag.carried.command.empty()) continue;
    messages.Select(layer, 0);
    Replay(tag.carried);
  }
  const std::string current = s.messageLayer;
  for (const auto& [layer, record] : text.records) {
    if (record.tags.empty()) continue;
    messages.Select(layer, 0);
    // A replayed tag may add to the records (an overflow): replay a copy.
    const std::vector<CScriptBlock> tags = record.tags;
    for (const CScriptBlock& tag : tags) Replay(tag);
    // The page was on the screen when it was saved: its text counts as
    // shown, so the next wait does not bring it in again.
    messages.Current().Appear(messages.EmptyList(), true);
    messages.Current().FinishAppear();
  }
  messages.Select(current, 0);
  e.m_variables->SetString("s.current_message_layer", current);

  // Layers first, then what changes them.
  const CLayerRecords::Map layers = records.Get();
  for (const auto& [id, tags] : layers)
    for (const CScriptBlock& tag : tags)
      if (tag.command == "lyc") Replay(tag);
  for (const auto& [id, tags] : layers)
    for (const CScriptBlock& tag : tags)
      if (tag.command != "lyc") Replay(tag);

  const std::shared_ptr<COrvantaLayer>& root = e.m_stage->Root();
  for (const auto& [layer, glyph] : text.glyphs)
    for (const std::string* id : {&glyph.lineLayer, &glyph.pageLayer})
      if (!id->empty())
        if (std::shared_ptr<CLayerSet> node = root->GetLayer(*id)) node->SetVisible(false);

  sound.SetRestoring(true);
  if (s.loopMusicPresent) Replay(s.loopMusic);
  for (const auto& [id, tag] : s.loopEffects) Replay(tag);
  sound.SetRestoring(false);

  // 17. Back to the state the slot was saved in.
  e.EndWait();
}

// Only call-stack entries carry the block they return to. A stored index
// outside the script counts as a different block.
void CSaveData::RepairPositions() {
  for (CCaret& entry : m_engine.m_callStack) {
    if (entry.stored.line <= 0) continue;
    const CScript* script = m_engine.Blocks(entry.file);
    if (!script) continue;
    CScriptBlock block;
    if (entry.index >= 0 && std::size_t(entry.index) < script->size()) {
      script->Materialise(std::size_t(entry.index), block);
      if (SameBlock(block, entry.stored)) continue;
    }
    bool found = false;
    for (std::size_t i = 0; i < script->size() && !found; ++i) {
      script->Materialise(i, block);
      if (!SameBlock(block, entry.stored)) continue;
      m_engine.Log(1, m_engine.Text(kRepaired), entry.file.c_str(), entry.index, (unsigned long)i);
      entry.index = int32_t(i);
      found = true;
    }
    if (!found) m_engine.Log(1, m_engine.Text(kNotRepaired), entry.file.c_str(), entry.index);
  }
}

} // namespace orvanta
