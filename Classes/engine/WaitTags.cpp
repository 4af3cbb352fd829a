// The wait family: @, wait, stop, and exec's requests.
#include "engine/WaitTags.h"

#include "GRAPHICS/OrvantaLayer.h"
#include "GRAPHICS/Stage.h"
#include "app/Ini.h"
#include "engine/InputTags.h"
#include "engine/MessageTags.h"
#include "engine/ModeTags.h"
#include "engine/SoundTags.h"
#include "text/LinkableTextLayer.h"

namespace orvanta {

CWaitTags::CWaitTags(IEngineCore& core, CModeTags& modes, CInputTags& input, CMessageTags& messages,
                     CSoundTags& sound)
    : m_core(core), m_modes(modes), m_input(input), m_messages(messages), m_sound(sound) {
  core.RegisterTag("@", this, &CWaitTags::TagClickWait);
  core.RegisterTag("wait", this, &CWaitTags::TagWait);
  core.RegisterTag("stop", this, &CWaitTags::TagStop);
  core.RegisterTag("exec", this, &CWaitTags::TagExec);
}

void CWaitTags::Appear() {
  m_messages.Current().Appear(m_modes.IsSkipping() ? m_messages.EmptyList() : m_messages.InList(), true);
}

void CWaitTags::TagClickWait(CScriptBlock&, bool) {
  Appear();
  m_core.SetState(IEngineCore::STATUS_CLICK_WAIT);
}

// Ends by a deadline ("time" ms from now), by the text being shown
// ("scenario" 1) or gone (2), by a sound ("se") or by a layer's animation
// ("video"); with input=1 also by the proceed role, as a click wait.
void CWaitTags::TagWait(CScriptBlock& b, bool) {
  int input = Atoi(Param(b, "input", "0"));
  if (input == 2 && m_modes.IsSkipping()) return;
  IEngineCore::CCaret& caret = m_core.Caret();
  if (Has(b, "se")) {
    // An id without a channel gives handle 0, which never plays.
    caret.soundWait = 1;
    caret.waitedSound = m_sound.EffectHandle(Param(b, "se"));
  } else if (Has(b, "video")) {
    caret.layerWait = 1;
    caret.waitedLayer = Param(b, "video");
  } else {
    const uint32_t time = static_cast<uint32_t>(Atoi(Param(b, "time", "0")));
    switch (Atoi(Param(b, "scenario", "0"))) {
    case 0:
      caret.waitDeadline = m_core.FrameTime() + time;
      Appear();
      break;
    case 1:
      caret.appearWait = 1;
      m_messages.Current().Appear(m_messages.InList(), true);
      break;
    case 2: caret.vanishWait = 1; break;
    default: break; // no end of its own: an event handler moves the caret
    }
  }
  if (input == 1) {
    caret.glyphSuppressed = 1;
    m_core.SetState(IEngineCore::STATUS_CLICK_WAIT);
  } else {
    m_core.SetState(IEngineCore::STATUS_WAITING);
  }
}

bool CWaitTags::IsLayerAnimating(const std::string& id) const {
  auto* node = dynamic_cast<COrvantaLayer*>(m_core.Stage().Root()->GetLayer(id).get());
  return node && node->IsAnimationRunning();
}

void CWaitTags::TagStop(CScriptBlock&, bool) {
  Appear();
  m_core.SetState(IEngineCore::STATUS_STOPPED);
  if (m_modes.StopByStop()) m_modes.SetAutomode(false, false);
}

// A request waits with a deadline of now: the next frame's wait checks
// serve it, and the wait then ends at once.
void CWaitTags::TagExec(CScriptBlock& b, bool) {
  std::string command = Param(b, "command");
  bool request = true;
  if (command == "rclick") m_input.RequestRightClick();
  else if (command == "hide") m_modes.RequestHide();
  else if (command == "backlog") m_core.RequestBacklog();
  else request = false;
  if (request) {
    m_core.SetState(IEngineCore::STATUS_WAITING);
    m_core.Caret().waitDeadline = m_core.FrameTime();
  } else if (command == "automode") {
    m_modes.SetAutomode(true, true);
  } else if (command == "skip") {
    m_modes.SetCommandSkip(!m_modes.IsCommandSkip(), true);
  }
  // "fullscreen" belongs to the main window, which does not take requests
  // from the engine yet.
}

} // namespace orvanta
