/*
 * A single-line text field that edits a CTypedText from window messages and paints itself onto a
 * frame. Create places the field, subscribes the message handler once, and stamps the creation
 * time used to hold back an early Enter; the destructor unsubscribes. OnMessage applies caret keys
 * from WM_KEYDOWN and typing, Backspace and Enter from WM_CHAR. Draw opens the font lazily at the
 * field's height, scrolls to keep the caret visible, and draws text and caret clipped to the inner
 * box. It also tells the platform where the caret is.
 */
#include "input/TextField.h"

#include "app/GameWindow.h"
#include "platform/Messages.h"
#include "platform/NativeWindow.h"

namespace orvanta {

namespace {

// The Gothic face ("ＭＳ ゴシック").
const char kFace[] = "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";
constexpr uint32_t kBox = 0xFFFFFF, kBorder = 0x7A7A7A, kInk = 0x000000;
constexpr int kPad = 2; // text inset from the left border
enum { VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_RIGHT = 39, VK_DELETE = 46 };

} // namespace

CTextField::CTextField(CWindow* window, ScriptCharset cs, Clock clock)
    : m_window(window), m_clock(std::move(clock)), m_text(cs) {}

CTextField::~CTextField() {
  if (m_listening && m_window) m_window->RemoveMessageHandler(reinterpret_cast<intptr_t>(this));
}

bool CTextField::Create(int x, int y, int width, int height, const std::string& text) {
  m_rect = {x, y, width, height};
  if (!m_listening) {
    // The clock is read only on the first Create; a later Create moves the field but keeps the
    // first time.
    m_created = m_clock ? m_clock() : 0;
    if (m_window)
      m_window->AddMessageHandler(reinterpret_cast<intptr_t>(this),
                                  [this](CWindow& w, uint32_t m, uintptr_t wp, intptr_t lp, intptr_t& r) {
                                    return OnMessage(w, m, wp, lp, r);
                                  });
    m_listening = true;
  }
  // The font is reopened at the next Draw, since the height may have changed.
  m_fontStale = true; // opened when first drawn
  if (!text.empty()) m_text.Set(text);
  // Create never reports failure.
  return false;
}

bool CTextField::OnMessage(CWindow&, uint32_t message, uintptr_t wparam, intptr_t, intptr_t&) {
  // A finished field lets every message pass unhandled.
  if (m_finished) return true;
  if (message == WM_KEYDOWN) {
    switch (wparam) {
    case VK_LEFT: m_text.Left(); return false;
    case VK_RIGHT: m_text.Right(); return false;
    case VK_HOME: m_text.Home(); return false;
    case VK_END: m_text.End(); return false;
    case VK_DELETE: m_text.Delete(); return false;
    // Other keys stay unhandled, so their characters still arrive as WM_CHAR.
    default: return true;
    }
  }
  if (message != WM_CHAR) return true;
  // The callback sees the text as it was before this character.
  if (m_onChange) m_onChange(m_text.Text());
  if (wparam == 13) {
    uint32_t now = m_clock ? m_clock() : 0;
    // Unsigned difference: created at 500 with Enter at 1400 gives 900, not over 1000, so Enter is
    // consumed without ending the input. Without a clock both times are 0 and Enter never ends it;
    // without an end callback it never ends either.
    if (now - m_created > kEnterDelay && m_onEnd) {
      m_finished = true;
      m_onEnd();
    }
  } else if (wparam == 8) {
    m_text.Backspace();
  } else {
    // A surrogate pair arrives as two WM_CHAR units, which Type joins.
    m_text.Type(static_cast<char16_t>(wparam));
  }
  return false;
}

void CTextField::Draw(CSurface& frame) {
  const WidgetRect& r = m_rect;
  if (r.width <= 0 || r.height <= 0) return;
  if (m_fontStale) m_font.Open(kFace, r.height);
  m_fontStale = false;
  FillRect(frame, r, kBox, r);
  OutlineRect(frame, r, kBorder, r);
  WidgetRect inner{r.x + 1, r.y + 1, r.width - 2, r.height - 2};
  // The caret's x offset is the pixel width of the text before it.
  std::u16string before = WidgetText(std::string_view(m_text.Text()).substr(0, m_text.Caret()), m_text.Charset());
  int caret = m_font.Width(before);
  // Keep the caret inside the box.
  int room = inner.width - 2 * kPad;
  // Room is the inner width less both insets: a 100-wide field gives 94, so a caret at 120 with
  // scroll 0 sets scroll to 26.
  if (caret - m_scroll > room) m_scroll = caret - room;
  if (caret < m_scroll) m_scroll = caret;
  if (m_scroll < 0) m_scroll = 0;
  int left = r.x + kPad - m_scroll;
  m_font.Draw(frame, left, r.y, WidgetText(m_text.Text(), m_text.Charset()), kInk, inner);
  // A finished field is drawn without a caret and no longer moves the native input rectangle.
  if (m_finished) return;
  FillRect(frame, {left + caret, r.y + 2, 1, r.height - 4}, kInk, inner);
  SetNativeTextInputRect(left + caret, r.y, 1, r.height);
}

} // namespace orvanta
