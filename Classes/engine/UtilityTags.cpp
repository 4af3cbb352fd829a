// Small tags: debugging aids, window and shell requests, native calls.
#include "engine/Orvanta.h"

#include "platform/Browser.h"
#include "platform/MessageBox.h"
#include "platform/NativeLibrary.h"

namespace orvanta {

// lua (its code ran when the file was loaded), statusbar, direction,
// vibrate.
void COrvanta::TagNothing(CScriptBlock&, bool) {}

void COrvanta::TagCaption(CScriptBlock& b, bool) { m_caption = Param(b, "data"); }

void COrvanta::TagOpenBrowser(CScriptBlock& b, bool) {
  std::string url = Param(b, "url");
  if (!IsBrowsableUrl(url))
    Log(1, Text("%s(%d): [%s url=\"%s\"] http または https のアドレスではないため開きません。"),
        m_caret.file.c_str(), b.line, b.command.c_str(), url.c_str());
  else if (OpenBrowser(url))
    Log(1, Text("%s(%d): [%s url=\"%s\"] ブラウザを起動できません。"), m_caret.file.c_str(), b.line,
        b.command.c_str(), url.c_str());
}

void COrvanta::TagDebugPrint(CScriptBlock& b, bool) {
  Log(Atoi(Param(b, "level", "0")), "%s(%d): %s %s", m_caret.file.c_str(), b.line, b.command.c_str(),
      Param(b, "data").c_str());
}

void COrvanta::TagDebug(CScriptBlock& b, bool) {
  if (Has(b, "mode")) m_debugMode = Atoi(Param(b, "mode"));
  if (Has(b, "level")) m_debugLevel = Atoi(Param(b, "level"));
}

void COrvanta::TagDebugReload(CScriptBlock&, bool) { DebugReload(); }

void COrvanta::DebugReload() {
  ReloadScripts();
  ShowMessageBox("デバッグ",
                 "読み込み済みのスクリプトを全て破棄し、\n現在のスクリプトを再読み込みしました。\n"
                 "スクリプトを編集した場合は、\n実行位置がずれることによって、\n異常な動作になることがあります。",
                 MB_OK);
}

void COrvanta::TagCallNative(CScriptBlock& b, bool) {
  std::string result = CallNative(Param(b, "module"), Param(b, "method"), Param(b, "param"));
  m_variables->SetString(Param(b, "result"), result);
}

} // namespace orvanta
