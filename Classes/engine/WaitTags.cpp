// Tags that make the interpreter wait: @, wait, stop, and exec's requests.
#include "engine/Orvanta.h"

#include "util/StringUtil.h"

namespace orvanta {

// The message layers (not yet built) start here the appear animation of
// the current layer's in list, or of the always-empty list while skipping.

void COrvanta::TagClickWait(CScriptBlock&, bool) { SetState(STATUS_CLICK_WAIT); }

// Ends by a deadline ("time" ms from now), by the text being shown
// ("scenario" 1) or gone (2), by a sound ("se") or by a layer's animation
// ("video"); with input=1 also by the proceed role, as a click wait.
void COrvanta::TagWait(CScriptBlock& b, bool) {
  int input = Atoi(Param(b, "input", "0"));
  if (input == 2 && IsSkipping()) return;
  if (Has(b, "se")) {
    // The effect manager (not yet built) gives the channel's handle; 0 never plays.
    m_caret.soundWait = 1;
    m_caret.waitedSound = 0;
  } else if (Has(b, "video")) {
    m_caret.layerWait = 1;
    m_caret.waitedLayer = Param(b, "video");
  } else {
    switch (Atoi(Param(b, "scenario", "0"))) {
    case 0: m_caret.waitDeadline = m_frameTime + static_cast<uint32_t>(Atoi(Param(b, "time", "0"))); break;
    case 1: m_caret.appearWait = 1; break;
    case 2: m_caret.vanishWait = 1; break;
    default: break; // no end of its own: an event handler moves the caret
    }
  }
  if (input == 1) {
    m_caret.glyphSuppressed = 1;
    SetState(STATUS_CLICK_WAIT);
  } else {
    SetState(STATUS_WAITING);
  }
}

void COrvanta::TagStop(CScriptBlock&, bool) {
  SetState(STATUS_STOPPED);
  if (m_stopByStop) SetAutomode(false, false);
}

// A request waits with a deadline of now: the next frame's wait checks
// serve it, and the wait then ends at once.
void COrvanta::TagExec(CScriptBlock& b, bool) {
  std::string command = Param(b, "command");
  uint8_t* request = command == "rclick" ? &m_rclickRequest
                     : command == "hide"  ? &m_hideRequest
                     : command == "backlog" ? &m_backlogRequest
                                            : nullptr;
  if (request) {
    *request = 1;
    SetState(STATUS_WAITING);
    m_caret.waitDeadline = m_frameTime;
  } else if (command == "automode") {
    SetAutomode(true, true);
  } else if (command == "skip") {
    SetCommandSkip(!m_commandSkip, true);
  }
  // "fullscreen" belongs to the main window, which does not take requests
  // from the engine yet.
}

} // namespace orvanta
