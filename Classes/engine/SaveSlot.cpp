// Writing a slot: every field in the order of the slot layout.
#include "GRAPHICS/Stage.h"
#include "engine/Orvanta.h"

namespace orvanta {

// Each call-stack entry takes a copy of the block it returns to, so that a
// load into an edited script can find that block again.
void CSaveData::SaveSlot(const std::string& name, bool withBacklog) {
  // Only entries whose file has loaded blocks and whose index lies inside that script get their
  // stored copy refreshed; an entry with a negative or out-of-range index, or no script for its
  // file, keeps whatever stored block it already had.
  for (CCaret& entry : m_engine.m_callStack) {
    const CScript* script = m_engine.Blocks(entry.file);
    if (script && entry.index >= 0 && std::size_t(entry.index) < script->size())
      script->Materialise(std::size_t(entry.index), entry.stored);
  }
  // WriteFile returns true when nothing was written, and the old file then stays unchanged;
  // SaveSlot returns nothing either way.
  CSerializer out;
  WriteSlot(out, withBacklog);
  WriteFile(name, 'S', out);
}

// Fields go out in the slot layout's order, which is not the order of their ids: AUTOMODE_ALLOWED
// (1) is followed by ICONS (19) and then SKIP_ALLOWED (2). Any field added here needs a matching
// place in the slot parser.
void CSaveData::WriteSlot(CSerializer& out, bool withBacklog) const {
  const COrvanta& e = m_engine;
  const CModeTags::CState& modes = e.m_modes.State();
  const CInputTags::CState& input = e.m_inputTags.State();
  const CMessageTags::CState& text = e.m_messages.State();
  const CBacklogTags::CState& backlog = e.m_backlog.State();
  const CEventTags::CState& events = e.m_events.State();
  const CSoundTags::CState& sound = e.m_sound.State();

  out.WriteByte(AUTOMODE_ALLOWED, modes.automodeAllowed);
  out.WriteContainer(ICONS, modes.icons);
  out.WriteByte(SKIP_ALLOWED, modes.skipAllowed);
  // An empty value still writes the KEY_CONFIG field, so the field is present even though it holds
  // no bindings.
  out.WriteAny(KEY_CONFIG, std::any()); // no extension takes key bindings
  out.WriteContainer(MACRO_FILES, e.m_macroFiles);
  out.WriteByte(ALREADY_READ_TRACKING, modes.alreadyReadTracking);
  out.WriteObject(CARET, e.m_caret);
  out.WriteContainer(CALL_STACK, e.m_callStack);
  out.WriteByte(RCLICK_ENABLED, input.rclickEnabled);
  out.WriteText(RCLICK_FILE, input.rclickFile);
  out.WriteByte(RCLICK_ACTIVE, input.rclickActive);
  out.WriteInt(RCLICK_DEPTH, input.rclickDepth);
  out.WriteInt(AUTOSAVE, m_autosave);
  out.WriteInt(DEBUG_MODE, e.m_debugMode);
  out.WriteInt(DEBUG_LEVEL, e.m_debugLevel);
  out.WriteByte(STOP_BY_CLICK, modes.stopByClick);
  out.WriteByte(STOP_BY_STOP, modes.stopByStop);
  out.WriteContainer(SYNCSE, modes.syncse);
  out.WriteByte(SKIP_UNREAD, modes.skipUnread);
  out.WriteText(MESSAGE_LAYER, text.current);
  out.WriteContainer(MESSAGE_STACK, text.nameStack);
  out.WriteObject(DEFAULT_FONT, text.defaults);
  using Lists = CMessageTags::CTweenLists;
  // Each pointer to member picks one of the four lists out of every layer's CTweenLists. Pass k
  // therefore writes one map from layer to that list, converted by TweenListToAny. The order in,
  // out, show, hide matches CSlot::tweens[4].
  const CMessageTags::TweenList Lists::*kinds[] = {&Lists::in, &Lists::out, &Lists::show, &Lists::hide};
  const FIELD ids[] = {TWEEN_IN, TWEEN_OUT, TWEEN_SHOW, TWEEN_HIDE};
  for (int k = 0; k < 4; ++k) {
    std::map<std::string, AnyList> lists;
    for (const auto& [layer, all] : text.tweens) lists.emplace(layer, TweenListToAny(all.*kinds[k]));
    out.WriteContainer(ids[k], lists);
  }
  out.WriteByte(HIDE_ALLOWED, modes.hideAllowed);
  out.WriteContainer(WINDOW_SET, modes.windowSet);
  out.WriteText(BACKLOG_LAYER, backlog.layerName);
  out.WriteByte(DEFAULT_BACKLOG, text.defaultBacklog);
  out.WriteByte(INCLUDE_FONT, backlog.includeFont);
  out.WriteByte(BACKLOG_ALLOWED, backlog.allowed);
  out.WriteContainer(BACKLOG_HIDE, backlog.hideSet);
  out.WriteContainer(COMPANIONS, backlog.companions);
  out.WriteContainer(GLYPHS, text.glyphs);
  out.WriteContainer(PUSH, events.push);
  // Event slots 0 to 9 take ids 40 to 49 (SLOT_FIRST + i). The direction-change slot is written
  // apart under id 33, which gives the 11 blocks of CSlot::slots.
  for (uint32_t i = 0; i < 10; ++i) out.WriteObject(SLOT_FIRST + i, events.slots[i]);
  out.WriteObject(SLOT_DIRCHG, events.slots[CEventTags::SLOT_DIRCHG]);
  const FIELD lua[] = {LUA_ENTER_FRAME, LUA_CLICK_WAIT, LUA_CLICK_WAIT_OUT, LUA_SAVE, LUA_LOAD};
  // The five handler names go out as text under ids 34, 38, 50, 69 and 70, in the order of
  // CSlot::lua.
  auto names = LuaNames(m_engine);
  for (int i = 0; i < 5; ++i) out.WriteText(lua[i], *names[i]);

  // The message family keeps one record per layer; the slot splits it.
  std::map<std::string, std::vector<CScriptBlock>> tags;
  std::map<std::string, CMessageTags::FontStack> fonts;
  BlockMap settings, pending;
  // A part is stored for a layer only when it is non-empty. For example, a layer with recorded
  // tags but no page-start fonts appears in MESSAGE_RECORDS and not in FONT_STACKS, so a missing
  // key means that part was empty.
  for (const auto& [layer, record] : text.records) {
    if (!record.tags.empty()) tags.emplace(layer, record.tags);
    if (!record.pageStartFonts.empty()) fonts.emplace(layer, record.pageStartFonts);
    if (!record.carried.command.empty()) settings.emplace(layer, record.carried);
    if (!record.setting.command.empty()) pending.emplace(layer, record.setting);
  }
  out.WriteContainer(MESSAGE_RECORDS, tags);
  out.WriteContainer(FONT_STACKS, fonts);
  out.WriteContainer(SETTINGS, settings);
  out.WriteContainer(PENDING_SETTINGS, pending);
  out.WriteContainer(LAYER_RECORDS, e.m_stage->LayerRecords().Get());
  out.WriteContainer(LOOP_EFFECTS, sound.storedEffects);
  // The presence byte says whether a LOOP_MUSIC object follows. It is 0, with no object written,
  // when no looping music tag is stored.
  const bool music = !sound.storedMusic.command.empty();
  out.WriteByte(LOOP_MUSIC_PRESENT, music);
  if (music) out.WriteObject(LOOP_MUSIC, sound.storedMusic);
  // m_variables must be set here; it is dereferenced without a check.
  out.WriteObject(VARIABLES, *e.m_variables);
  std::vector<std::string> attached;
  for (const auto& [layer, entry] : e.m_messages.Layers().Entries())
    if (entry.attached) attached.push_back(layer);
  out.WriteContainer(ATTACHED, attached);
  // The backlog is the last field and is written only when withBacklog is true.
  if (withBacklog) out.WriteObject(BACKLOG, e.m_backlog.BackLog());
}

} // namespace orvanta
