/*
 * Edits a message layer's text from window messages. Start resets, subscribes a handler keyed by
 * this object's address, and loads the default text into a CTypedText in the layer's charset.
 * OnMessage types characters and composition results into that text and keeps the uncommitted
 * composition apart. It then calls Redraw, which repaints the layer and passes the text to the
 * change callback. Once Enter sets the finished flag, OnMessage and Redraw do nothing until Reset
 * or Start. Reset also unsubscribes, and the destructor relies on that.
 */
#include "input/Ime.h"

#include "app/GameWindow.h"
#include "platform/Messages.h"
#include "text/FontProperty.h"
#include "text/TextLayer.h"
#include "util/Charset.h"

namespace orvanta {

CIme::CIme(CWindow* window) : m_window(window) {}

CIme::~CIme() { Reset(); }

void CIme::Start(std::shared_ptr<CTextLayer> layer, const std::string& text) {
  // Resetting first means a second Start removes the earlier handler before it adds one under the
  // same key.
  Reset();
  if (m_window) {
    m_window->AddMessageHandler(reinterpret_cast<intptr_t>(this),
                                [this](CWindow& w, uint32_t m, uintptr_t wp, intptr_t lp, intptr_t& r) {
                                  return OnMessage(w, m, wp, lp, r);
                                });
    m_listening = true;
  }
  m_layer = std::move(layer);
  // Without a layer the text falls back to ShiftJis.
  m_text.Reset(m_layer ? m_layer->GetEncoding() : ShiftJis);
  m_text.Set(text);
  Redraw();
}

void CIme::Reset() {
  m_finished = false;
  // The charset is kept; only the text, caret and any pending surrogate are cleared.
  m_text.Reset(m_text.Charset());
  ClearComposition();
  if (m_listening && m_window) m_window->RemoveMessageHandler(reinterpret_cast<intptr_t>(this));
  m_listening = false;
}

void CIme::ClearComposition() {
  m_composition.clear();
  m_candidates.clear();
}

void CIme::Redraw() {
  if (!m_layer || m_finished) return;
  if (m_onChange) m_onChange(m_text.Text());
  CTextLayer& layer = *m_layer;
  layer.Clear();
  layer.Print(m_text.Text());
  CFontProperty& font = layer.FontProperty();
  int32_t style = font.style;
  // Only the composition carries the underline, because the saved style is put back right after it
  // is printed.
  font.style |= CFontProperty::STYLE_UNDERLINE;
  layer.Print(m_composition);
  font.style = style;
  if (m_candidates.empty()) {
    layer.Print("_");
    return;
  }
  layer.NewLine();
  // A candidate equal to the composition is bracketed as the selected one.
  for (const std::string& c : m_candidates) layer.Print(c == m_composition ? "[" + c + "] " : c + " ");
}

bool CIme::OnMessage(CWindow&, uint32_t message, uintptr_t wparam, intptr_t lparam, intptr_t&) {
  // Returning true leaves the message unhandled, so a finished or layerless object lets every
  // message pass.
  if (!m_layer || m_finished) return true;
  if (message == WM_IME_COMPOSITION) {
    // The composition message carries a pointer to a UTF-8 std::string in wparam.
    const std::string& utf8 = *reinterpret_cast<const std::string*>(wparam);
    if (lparam & GCS_RESULTSTR) {
      m_text.TypeUtf8(utf8);
      ClearComposition();
    } else if (lparam & GCS_COMPSTR) {
      // Shown only: what the charset cannot hold is left out.
      CTypedText shown(m_text.Charset());
      shown.TypeUtf8(utf8);
      m_composition = shown.Text();
    }
    Redraw();
    return false;
  }
  if (message != WM_CHAR) return true;
  switch (wparam) {
  case 8:
    if (m_text.Backspace()) Redraw();
    return false;
  case 13:
    // The final text is reported, then the object is marked finished before the end callback runs,
    // so anything that callback triggers finds OnMessage and Redraw inert.
    if (m_onChange) m_onChange(m_text.Text());
    m_finished = true;
    if (m_onEnd) m_onEnd();
    return false;
  default:
    // Other control characters are swallowed without being typed.
    if (wparam < 0x20) return false;
    // The character also ends any composition: it is the result.
    bool composed = !m_composition.empty();
    ClearComposition();
    // The layer is redrawn when the text changed or a composition was just dropped, so the
    // underlined part disappears even when the character itself was refused.
    if (m_text.Type(static_cast<char16_t>(wparam)) || composed) Redraw();
    return false;
  }
}

} // namespace orvanta
