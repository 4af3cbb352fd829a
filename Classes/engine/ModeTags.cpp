// The mode family: automode, skip, alreadyread and hide; the mode switches
// with their handler slots, and the hide step of the wait checks.
#include "engine/ModeTags.h"

#include "GRAPHICS/Stage.h"
#include "engine/EventTags.h"
#include "engine/TweenTags.h"
#include "util/StringUtil.h"

namespace orvanta {

namespace {
// Comma lists of layer or effect ids; a comma inside a double-byte
// character does not split.
std::vector<std::string> Ids(const std::string& text, ScriptCharset cs) { return Split(text, ",", {}, cs); }
} // namespace

// Binds each of the four tag names to its member handler on the core, so the script reaches this
// class only through these registrations.
CModeTags::CModeTags(IEngineCore& core, CEventTags& events, CTweenTags& tweens)
    : m_core(core), m_events(events), m_tweens(tweens) {
  core.RegisterTag("automode", this, &CModeTags::TagAutomode);
  core.RegisterTag("skip", this, &CModeTags::TagSkip);
  core.RegisterTag("alreadyread", this, &CModeTags::TagAlreadyRead);
  core.RegisterTag("hide", this, &CModeTags::TagHide);
}

// Leaves automodeAllowed, skipAllowed and skipUnread untouched, and clearing m_hideRequest drops
// any pending exec command=hide.
void CModeTags::Reset() {
  m_state.alreadyReadTracking = 1;
  m_state.alreadyReadMirror = 0;
  m_hideRequest = 0;
  m_state.icons.clear();
  m_state.stopByClick = m_state.stopByStop = 1;
  m_state.syncse.clear();
  m_state.hideAllowed = 0;
  m_state.windowSet.clear();
}

// Disallowing also switches auto mode off, running its out slot if it was on; allowing never
// switches it on.
void CModeTags::SetAutomodeAllowed(bool allowed) {
  if (!allowed) SetAutomode(false, false);
  m_state.automodeAllowed = allowed;
}

// Both skips are switched off before the flag drops, so each out slot runs while the mode was
// still set.
void CModeTags::SetSkipAllowed(bool allowed) {
  if (!allowed) {
    SetCommandSkip(false, false);
    SetControlSkip(false, false);
  }
  m_state.skipAllowed = allowed;
}

// Shown only from an enabled record; hidden by any record that names a
// layer, enabled or not.
void CModeTags::ShowAutomodeIcon(bool on) {
  // Records are keyed by the current message layer's name; a layer with no automode tag yet leaves
  // the icon alone.
  auto it = m_state.icons.find(m_core.MessageLayerName());
  if (it == m_state.icons.end()) return;
  const CIconInfo& icon = it->second;
  if (icon.layer.empty() || (on && !icon.enabled)) return;
  // A name the stage does not hold changes nothing.
  if (std::shared_ptr<CLayerSet> node = m_core.Stage().Root()->GetLayer(icon.layer)) node->SetVisible(on);
}

// force only bypasses automodeAllowed when turning on; a call with the current value returns
// early, writing no variable and running no slot.
void CModeTags::SetAutomode(bool on, bool force) {
  if (on && !force && !m_state.automodeAllowed) return;
  if (on == static_cast<bool>(m_state.automode)) return;
  m_state.automode = on;
  ShowAutomodeIcon(on);
  m_core.Variables().SetInt("s.status.automode", on ? 1 : 0);
  IEngineCore::CCaret& caret = m_core.Caret();
  // Only a click wait in progress has its deadline cleared when auto mode ends.
  if (!on && caret.state == IEngineCore::STATUS_CLICK_WAIT) caret.waitDeadline = 0;
  m_events.RunSlot(on ? CEventTags::SLOT_AUTOMODE_IN : CEventTags::SLOT_AUTOMODE_OUT);
}

// The out slot is always slotIn + 1, so each OUT slot must directly follow its IN: turning off
// command skip runs SLOT_COMMANDSKIP_IN + 1.
void CModeTags::SwitchMode(uint8_t& mode, bool on, bool force, bool allowed, const char* variable,
                           int slotIn) {
  if (on && !force && !allowed) return;
  if (on == static_cast<bool>(mode)) return;
  mode = on;
  m_core.Variables().SetInt(variable, on ? 1 : 0);
  m_events.RunSlot(on ? slotIn : slotIn + 1);
}

void CModeTags::SetCommandSkip(bool on, bool force) {
  SwitchMode(m_state.commandSkip, on, force, m_state.skipAllowed, "s.status.commandskip",
             CEventTags::SLOT_COMMANDSKIP_IN);
}

void CModeTags::SetControlSkip(bool on, bool force) {
  SwitchMode(m_state.controlSkip, on, force, m_state.skipAllowed, "s.status.controlskip",
             CEventTags::SLOT_CONTROLSKIP_IN);
}

// Without layer the record is disabled but keeps its old layer name, so a later switch-off still
// hides that icon.
void CModeTags::TagAutomode(CScriptBlock& b, bool) {
  CIconInfo& icon = m_state.icons[m_core.MessageLayerName()];
  if (Has(b, "layer")) {
    icon.enabled = 1;
    icon.layer = Param(b, "layer");
  } else {
    icon.enabled = 0;
  }
  // Options not given keep their earlier values; any value other than "0" turns one on.
  if (Has(b, "stopbyclick")) m_state.stopByClick = Param(b, "stopbyclick") != "0";
  if (Has(b, "stopbystop")) m_state.stopByStop = Param(b, "stopbystop") != "0";
  if (Has(b, "syncse")) m_state.syncse = Ids(Param(b, "syncse"), m_core.Charset());
  SetAutomodeAllowed(Param(b, "allow") != "0");
}

void CModeTags::TagSkip(CScriptBlock& b, bool) {
  // The allow flag is set on every skip tag; unread only changes when given.
  SetSkipAllowed(Param(b, "allow") != "0");
  if (Has(b, "unread")) m_state.skipUnread = Param(b, "unread") != "0";
}

void CModeTags::TagAlreadyRead(CScriptBlock& b, bool) {
  m_state.alreadyReadTracking = Param(b, "mode") != "0";
}

void CModeTags::TagHide(CScriptBlock& b, bool) {
  m_state.hideAllowed = Param(b, "allow") != "0";
  // Without window the earlier set stays; with it the set is replaced, duplicates collapsing.
  if (!Has(b, "window")) return;
  std::vector<std::string> ids = Ids(Param(b, "window"), m_core.Charset());
  m_state.windowSet = std::set<std::string>(ids.begin(), ids.end());
}

// A request bypasses hideAllowed, and is consumed only when the step hides.
bool CModeTags::HideStep() {
  if (!((m_state.hideAllowed && m_core.KeyConfig().IsRoleTriggered(kRoleHide)) || m_hideRequest))
    return false;
  m_hideRequest = 0;
  m_core.SetState(IEngineCore::STATUS_HIDDEN);
  // Dragging stays suspended until Show resumes it.
  m_core.Stage().Root()->SuspendDragging(true);
  for (const std::string& id : m_state.windowSet) m_tweens.FadeOutLayer(id);
  return true;
}

void CModeTags::Show() {
  m_core.Stage().Root()->SuspendDragging(false);
  for (const std::string& id : m_state.windowSet) m_tweens.FadeInLayer(id);
}

// Fields go under ids 1 and 2; Load reads the same ids.
void CModeTags::CIconInfo::Save(CSerializer& out) const {
  out.WriteByte(1, enabled);
  out.WriteText(2, layer);
}

void CModeTags::CIconInfo::Load(CSerializer& in) {
  in.ReadByte(1, enabled);
  in.ReadText(2, layer);
}

} // namespace orvanta
