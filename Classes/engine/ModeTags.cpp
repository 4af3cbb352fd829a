// Player modes: auto mode, command skip, control skip, and the tags that
// configure them, the already-read tracking and hiding.
#include "engine/Orvanta.h"

#include "util/StringUtil.h"

namespace orvanta {

namespace {
// Comma lists of layer or effect ids; a comma inside a double-byte
// character does not split.
std::vector<std::string> Ids(const std::string& text, ScriptCharset cs) { return Split(text, ",", {}, cs); }
} // namespace

void COrvanta::SetAutomodeAllowed(bool allowed) {
  if (!allowed) SetAutomode(false, false);
  m_automodeAllowed = allowed;
}

void COrvanta::SetSkipAllowed(bool allowed) {
  if (!allowed) {
    SetCommandSkip(false, false);
    SetControlSkip(false, false);
  }
  m_skipAllowed = allowed;
}

// The auto-mode icon of the current message layer is shown while auto mode
// is on, once message layers and the display tree exist.
void COrvanta::SetAutomode(bool on, bool force) {
  if (on && !force && !m_automodeAllowed) return;
  if (on == static_cast<bool>(m_automode)) return;
  m_automode = on;
  m_variables->SetInt("s.status.automode", on ? 1 : 0);
  if (!on && m_caret.state == STATUS_CLICK_WAIT) m_caret.waitDeadline = 0;
  RunHandler(m_slots[on ? SLOT_AUTOMODE_IN : SLOT_AUTOMODE_OUT]);
}

void COrvanta::SwitchMode(uint8_t& mode, bool on, bool force, bool allowed, const char* variable, int slotIn) {
  if (on && !force && !allowed) return;
  if (on == static_cast<bool>(mode)) return;
  mode = on;
  m_variables->SetInt(variable, on ? 1 : 0);
  RunHandler(m_slots[on ? slotIn : slotIn + 1]);
}

void COrvanta::SetCommandSkip(bool on, bool force) {
  SwitchMode(m_commandSkip, on, force, m_skipAllowed, "s.status.commandskip", SLOT_COMMANDSKIP_IN);
}

void COrvanta::SetControlSkip(bool on, bool force) {
  SwitchMode(m_controlSkip, on, force, m_skipAllowed, "s.status.controlskip", SLOT_CONTROLSKIP_IN);
}

void COrvanta::TagAutomode(CScriptBlock& b, bool) {
  // The current message layer's record; the registry of message layers
  // (not yet built) names it, until then the unnamed one.
  CIconInfo& icon = m_icons[std::string()];
  if (Has(b, "layer")) {
    icon.enabled = 1;
    icon.layer = Param(b, "layer");
  } else {
    icon.enabled = 0;
  }
  if (Has(b, "stopbyclick")) m_stopByClick = Param(b, "stopbyclick") != "0";
  if (Has(b, "stopbystop")) m_stopByStop = Param(b, "stopbystop") != "0";
  if (Has(b, "syncse")) m_syncse = Ids(Param(b, "syncse"), m_charset);
  SetAutomodeAllowed(Param(b, "allow") != "0");
}

void COrvanta::TagSkip(CScriptBlock& b, bool) {
  SetSkipAllowed(Param(b, "allow") != "0");
  if (Has(b, "unread")) m_skipUnread = Param(b, "unread") != "0";
}

void COrvanta::TagAlreadyRead(CScriptBlock& b, bool) { m_alreadyReadTracking = Param(b, "mode") != "0"; }

void COrvanta::TagHide(CScriptBlock& b, bool) {
  m_hideAllowed = Param(b, "allow") != "0";
  if (!Has(b, "window")) return;
  std::vector<std::string> ids = Ids(Param(b, "window"), m_charset);
  m_windowSet = std::set<std::string>(ids.begin(), ids.end());
}

} // namespace orvanta
