// The message family's layer choice and glyph records: chgmsg, /chgmsg,
// glyph.
#include "engine/MessageTags.h"

#include "app/Ini.h"
#include "script/OrvantaVariables.h"

namespace orvanta {

namespace {
const char kChanged[] = "%s(%d): [%s] メッセージレイヤーが %s に変更されました。";
const char kNoChgmsg[] = "%s(%d): [%s] 対になるchgmsgタグが見つかりません。現在のメッセージレイヤーは %s です。";
} // namespace

// Without id a new numeric name; layered moves the layer into the tree
// ("1") or out of it ("0").
void CMessageTags::TagChgmsg(CScriptBlock& b, bool) {
  if (!Has(b, "stack") || Param(b, "stack") != "0") m_state.nameStack.push_back(m_state.current);
  const std::string name = Has(b, "id") ? Param(b, "id") : std::to_string(m_core.Random() % 65536);
  const int mode = !Has(b, "layered") ? 0 : Param(b, "layered") == "0" ? -1 : 1;
  Select(name, mode);
  m_core.Variables().SetString("s.current_message_layer", name);
  m_core.Log(3, m_core.Text(kChanged), m_core.CurrentFile().c_str(), b.line, b.command.c_str(), name.c_str());
  m_core.HideClickGlyph();
}

void CMessageTags::TagChgmsgEnd(CScriptBlock& b, bool) {
  if (m_state.nameStack.empty()) {
    m_core.Log(3, m_core.Text(kNoChgmsg), m_core.CurrentFile().c_str(), b.line, b.command.c_str(),
               m_state.current.c_str());
    return;
  }
  const std::string name = std::move(m_state.nameStack.back());
  m_state.nameStack.pop_back();
  Select(name, 0);
  m_core.Variables().SetString("s.current_message_layer", name);
  m_core.Log(3, m_core.Text(kChanged), m_core.CurrentFile().c_str(), b.line, b.command.c_str(), name.c_str());
  m_core.HideClickGlyph();
}

// The page-wait glyph copies the line-wait one unless rplayer names its own.
void CMessageTags::TagGlyph(CScriptBlock& b, bool) {
  CGlyphInfo& g = Glyph();
  g.lineEnabled = Has(b, "layer");
  if (g.lineEnabled) {
    g.lineLayer = Param(b, "layer");
    if (Has(b, "left")) g.lineX = Atoi(Param(b, "left"));
    if (Has(b, "top")) g.lineY = Atoi(Param(b, "top"));
  }
  if (!Has(b, "rplayer")) {
    g.pageEnabled = g.lineEnabled;
    g.pageLayer = g.lineLayer;
    g.pageX = g.lineX;
    g.pageY = g.lineY;
  } else {
    g.pageEnabled = 1;
    g.pageLayer = Param(b, "rplayer");
    if (Has(b, "rpleft")) g.pageX = Atoi(Param(b, "rpleft"));
    if (Has(b, "rptop")) g.pageY = Atoi(Param(b, "rptop"));
  }
  if (Has(b, "homing")) g.homing = Param(b, "homing") != "0";
}

} // namespace orvanta
