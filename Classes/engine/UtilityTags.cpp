// The utility family: lua, statusbar, direction, vibrate, caption,
// openbrowser, debugprint, debug, debugreload, callnative.
#include "engine/UtilityTags.h"

#include "app/Ini.h"
#include "platform/Browser.h"
#include "platform/NativeLibrary.h"

namespace orvanta {

// The four names share one handler that ignores its tag, so those tags run without effect.
CUtilityTags::CUtilityTags(IEngineCore& core) : m_core(core) {
  for (const char* name : {"lua", "statusbar", "direction", "vibrate"})
    core.RegisterTag(name, this, &CUtilityTags::TagNothing);
  core.RegisterTag("caption", this, &CUtilityTags::TagCaption);
  core.RegisterTag("openbrowser", this, &CUtilityTags::TagOpenBrowser);
  core.RegisterTag("debugprint", this, &CUtilityTags::TagDebugPrint);
  core.RegisterTag("debug", this, &CUtilityTags::TagDebug);
  core.RegisterTag("debugreload", this, &CUtilityTags::TagDebugReload);
  core.RegisterTag("callnative", this, &CUtilityTags::TagCallNative);
}

// lua (its code ran when the file was loaded), statusbar, direction,
// vibrate.
void CUtilityTags::TagNothing(CScriptBlock&, bool) {}

// The caption is only stored in m_state; nothing here shows it.
void CUtilityTags::TagCaption(CScriptBlock& b, bool) { m_state.caption = Param(b, "data"); }

// A URL that fails IsBrowsableUrl is logged and never opened; a true result from OpenBrowser is
// logged as a failure to launch.
void CUtilityTags::TagOpenBrowser(CScriptBlock& b, bool) {
  std::string url = Param(b, "url");
  const char* file = m_core.Caret().file.c_str();
  if (!IsBrowsableUrl(url))
    m_core.Log(1, m_core.Text("%s(%d): [%s url=\"%s\"] http または https のアドレスではないため開きません。"), file,
               b.line, b.command.c_str(), url.c_str());
  else if (OpenBrowser(url))
    m_core.Log(1, m_core.Text("%s(%d): [%s url=\"%s\"] ブラウザを起動できません。"), file, b.line,
               b.command.c_str(), url.c_str());
}

// The level defaults to "0" when absent, and the data is printed after the tag's command name.
void CUtilityTags::TagDebugPrint(CScriptBlock& b, bool) {
  m_core.Log(Atoi(Param(b, "level", "0")), "%s(%d): %s %s", m_core.Caret().file.c_str(), b.line,
             b.command.c_str(), Param(b, "data").c_str());
}

// Each absent parameter keeps its current value, so debug mode="1" leaves the level as it was.
void CUtilityTags::TagDebug(CScriptBlock& b, bool) {
  int32_t mode = Has(b, "mode") ? Atoi(Param(b, "mode")) : m_core.DebugMode();
  int32_t level = Has(b, "level") ? Atoi(Param(b, "level")) : m_core.DebugLevel();
  m_core.SetDebug(mode, level);
}

void CUtilityTags::TagDebugReload(CScriptBlock&, bool) { m_core.DebugReload(); }

// The native call's text result is stored as a string in the variable named by the result
// parameter.
void CUtilityTags::TagCallNative(CScriptBlock& b, bool) {
  std::string result = CallNative(Param(b, "module"), Param(b, "method"), Param(b, "param"));
  m_core.Variables().SetString(Param(b, "result"), result);
}

} // namespace orvanta
