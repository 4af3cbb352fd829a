// Tags of the player's input: key configuration, the mouse pointer and
// the right-click routine's settings.
#include "engine/Orvanta.h"

#include "input/InputTags.h"

namespace orvanta {

void COrvanta::TagKeyConfig(CScriptBlock& b, bool) {
  RunKeyConfigTag(m_keyConfig, b, m_caret.file, m_charset,
                  [this](int level, const std::string& line) { Log(level, line); });
}

void COrvanta::TagMouse(CScriptBlock& b, bool) { RunMouseTag(m_input, b); }

// Enabled unless allow is exactly "0".
void COrvanta::TagRClick(CScriptBlock& b, bool) {
  m_rclickEnabled = Param(b, "allow") != "0";
  if (Has(b, "file")) m_rclickFile = Param(b, "file");
}

} // namespace orvanta
