// The message family's font state: font, /font, fontinit, fontdefault.
// The top of a layer's font stack is its current property set; changes
// apply to text placed afterwards.
#include "engine/MessageTags.h"

#include "text/LinkableTextLayer.h"

namespace orvanta {

namespace {
const char kNoFont[] = "%s(%d): [%s] 対になるfontタグが見つかりません。";
} // namespace

void CMessageTags::ResetDefaults() {
  m_state.defaults = CFontProperty::Default(m_core.Charset());
}

// stack="0" changes the top entry instead of pushing one (unless the
// stack is empty).
void CMessageTags::TagFont(CScriptBlock& b, bool internal) {
  CLinkableTextLayer& layer = Current();
  CFontProperty font(layer.GetFontProperty());
  font.ReadKeys(b.parameters);
  layer.SetFontProperty(font);
  FontStack& stack = m_state.fonts[m_state.current];
  if (stack.empty() || !Has(b, "stack") || Param(b, "stack") != "0") stack.push_back(font);
  else stack.back() = font;
  Record(b, internal);
}

void CMessageTags::TagFontEnd(CScriptBlock& b, bool internal) {
  FontStack& stack = m_state.fonts[m_state.current];
  if (stack.size() <= 1) {
    m_core.Log(3, m_core.Text(kNoFont), m_core.CurrentFile().c_str(), b.line, b.command.c_str());
    return;
  }
  stack.pop_back();
  Current().SetFontProperty(stack.back());
  Record(b, internal);
}

void CMessageTags::TagFontInit(CScriptBlock& b, bool internal) {
  Current().SetFontProperty(m_state.defaults);
  m_state.fonts[m_state.current].assign(1, m_state.defaults);
  Record(b, internal);
}

void CMessageTags::TagFontDefault(CScriptBlock& b, bool) { m_state.defaults.ReadKeys(b.parameters); }

} // namespace orvanta
