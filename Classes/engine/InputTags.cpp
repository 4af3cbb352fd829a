// The input family's tags: keyconfig, mouse, rclick.
#include "engine/InputTags.h"

#include "input/InputTags.h"

namespace orvanta {

CInputTags::CInputTags(IEngineCore& core) : m_core(core) {
  core.RegisterTag("keyconfig", this, &CInputTags::TagKeyConfig);
  core.RegisterTag("mouse", this, &CInputTags::TagMouse);
  core.RegisterTag("rclick", this, &CInputTags::TagRClick);
}

// m_rclickRequest lives outside CState, so it is cleared by hand. A fresh CState means right-click
// disabled, not active, depth 0 and file rclick.iet.
void CInputTags::Reset() {
  m_rclickRequest = 0;
  m_state = CState();
}

void CInputTags::TagKeyConfig(CScriptBlock& b, bool) {
  // Key configuration gets the caret's current file and the charset, and its log lines go to the
  // engine log at the level it gives.
  RunKeyConfigTag(m_core.KeyConfig(), b, m_core.Caret().file, m_core.Charset(),
                  [this](int level, const std::string& line) { m_core.Log(level, line); });
}

void CInputTags::TagMouse(CScriptBlock& b, bool) { RunMouseTag(m_core.Input(), b); }

// Enabled unless allow is exactly "0".
void CInputTags::TagRClick(CScriptBlock& b, bool) {
  m_state.rclickEnabled = Param(b, "allow") != "0";
  // Without a file parameter the earlier routine file, at first rclick.iet, stays.
  if (Has(b, "file")) m_state.rclickFile = Param(b, "file");
}

} // namespace orvanta
