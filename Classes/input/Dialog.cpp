/*
 * Lays out and runs a modal panel that the engine paints itself inside a parent window.
 * LayoutDialog turns the parent's client size and the message lines into rectangles. Show stores
 * the request, builds that layout and hooks OnMessage into the parent's message chain, keyed by
 * this object's address. Key, character and mouse messages then move the focus, edit the line or
 * reach Close, which unhooks the handler and reports the result. Draw repaints the panel each
 * frame from the same layout, and it also updates the input line's horizontal scroll.
 */
#include "input/Dialog.h"

#include "app/GameWindow.h"
#include "platform/Messages.h"
#include "platform/NativeWindow.h"
#include "util/Charset.h"
#include "util/StringUtil.h"

#include <algorithm>

namespace orvanta {

namespace {

const char kFace[] = "Tahoma";
constexpr uint32_t kFace3D = 0xF0F0F0, kCaptionColour = 0x2B579A, kCaptionText = 0xFFFFFF, kInk = 0x000000,
                   kBox = 0xFFFFFF, kBoxBorder = 0x7A7A7A, kFocusColour = 0x0078D7, kButton = 0xE1E1E1,
                   kButtonBorder = 0xADADAD, kButtonPressed = 0xCCE4F7, kScrollBar = 0xCDCDCD;
constexpr int kScrollWidth = 16, kPad = 3;
// Local key codes that are compared with the wparam of key and character messages.
enum { VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_ESCAPE = 27, VK_END = 35, VK_HOME = 36, VK_LEFT = 37,
       VK_RIGHT = 39, VK_DELETE = 46 };

} // namespace

// Example, message mode, two lines of 30 bytes in an 800x600 parent: chars 30, width 320, height
// 100, client {240,250,320,100}, text {250,260,300,40}, buttons at y 310. With Cancel, OK sits at
// x 270 and Cancel at x 430, each centred in its half.
DialogLayout LayoutDialog(int parentWidth, int parentHeight, const std::vector<std::string>& lines,
                          bool inputMode, bool withCancel) {
  DialogLayout l;
  int chars = DialogLayout::kMinChars;
  // Only message mode sizes by content; an input dialog stays at kMinChars width.
  if (!inputMode)
    for (const std::string& line : lines) chars = std::max(chars, static_cast<int>(line.size()));
  // No lines still counts as one, so the height never drops below one line plus the 60-pixel
  // margin.
  int count = std::max(static_cast<int>(lines.size()), 1);
  int width = chars * 10 + 20, height = count * DialogLayout::kLine + 60;
  if (width > parentWidth) {
    width = parentWidth;
    // An input dialog that does not fit is cut without scroll bars.
    l.hscroll = !inputMode;
  }
  if (height > parentHeight) {
    height = parentHeight;
    l.vscroll = !inputMode;
  }
  l.client = {(parentWidth - width) / 2, (parentHeight - height) / 2, width, height};
  const int b = DialogLayout::kBorder;
  l.caption = {l.client.x - b, l.client.y - DialogLayout::kCaption, width + 2 * b, DialogLayout::kCaption};
  int x = l.client.x, y = l.client.y;
  l.text = {x + 10, y + 10, width - 20, height - 60};
  const int bw = DialogLayout::kButtonWidth, bh = DialogLayout::kButtonHeight, by = y + height - 40;
  if (withCancel) {
    l.ok = {x + (width / 2 - bw) / 2, by, bw, bh};
    l.cancel = {x + width / 2 + (width / 2 - bw) / 2, by, bw, bh};
  } else {
    l.ok = {x + (width - bw) / 2, by, bw, bh};
  }
  return l;
}

CDialog::~CDialog() {
  if (m_shown && m_parent) m_parent->RemoveMessageHandler(reinterpret_cast<intptr_t>(this));
}

bool CDialog::Show(CWindow* parent, const std::string& title, const std::string& message, bool withCancel,
                   bool inputMode, ScriptCharset cs, ResultFn result) {
  // A dialog already shown refuses a second Show, so the handler is never registered twice under
  // the same key.
  if (m_shown || !parent) return true;
  int width = parent->GetWidth(), height = parent->GetHeight();
  // A native handle's client size takes precedence over the window's own width and height.
  if (parent->GetHandle()) GetNativeClientSize(parent->GetHandle(), width, height);
  if (width <= 0 || height <= 0) return true;
  m_parent = parent;
  m_inputMode = inputMode;
  m_withCancel = withCancel;
  m_result = std::move(result);
  m_shownAt = m_clock ? m_clock() : 0;
  m_title = WidgetText(title, cs);
  std::vector<std::string> lines = Split(message, "\n", {}, cs);
  // Drops the carriage return of CRLF line ends so it is neither measured nor drawn.
  for (std::string& line : lines)
    if (!line.empty() && line.back() == '\r') line.pop_back();
  m_lines.clear();
  for (const std::string& line : lines) m_lines.push_back(WidgetText(line, cs));
  // Layout measures the unconverted lines, so widths count bytes, not characters.
  m_layout = LayoutDialog(width, height, lines, inputMode, withCancel);
  m_text.Reset(cs);
  m_focus = inputMode ? FOCUS_EDIT : FOCUS_OK;
  m_pressed = -1;
  m_scroll = 0;
  m_font.Open(kFace, DialogLayout::kLine);
  m_titleFont.Open(kFace, 16);
  parent->AddMessageHandler(reinterpret_cast<intptr_t>(this),
                            [this](CWindow& w, uint32_t m, uintptr_t wp, intptr_t lp, intptr_t& r) {
                              return OnMessage(w, m, wp, lp, r);
                            });
  m_shown = true;
  return false;
}

void CDialog::Close(bool ok) {
  // The flag is cleared and the callback moved out before the call. A callback that calls Show
  // again therefore starts from a hidden dialog, and its new callback is not wiped.
  m_shown = false;
  if (m_parent) m_parent->RemoveMessageHandler(reinterpret_cast<intptr_t>(this));
  ResultFn result = std::move(m_result);
  m_result = nullptr;
  if (result) result(ok, m_text.Text());
}

void CDialog::Click(int x, int y, bool down) {
  int hit = m_layout.ok.Contains(x, y) ? FOCUS_OK
            : m_withCancel && m_layout.cancel.Contains(x, y) ? FOCUS_CANCEL
                                                              : -1;
  if (down) {
    m_pressed = hit;
    // A press only records the button and moves focus; nothing closes yet.
    if (hit >= 0) m_focus = static_cast<Focus>(hit);
    else if (m_layout.text.Contains(x, y)) m_focus = FOCUS_EDIT;
    return;
  }
  int pressed = m_pressed;
  m_pressed = -1;
  // A click closes only when the release lands on the button that was pressed; moving off it
  // cancels the click.
  if (hit >= 0 && hit == pressed) Close(hit == FOCUS_OK);
}

bool CDialog::OnMessage(CWindow&, uint32_t message, uintptr_t wparam, intptr_t lparam, intptr_t&) {
  // While shown, keys, characters, mouse buttons and WM_CLOSE return false, so the window does not
  // also act on them.
  if (!m_shown) return true;
  const bool editing = m_inputMode && m_focus == FOCUS_EDIT;
  switch (message) {
  case WM_KEYDOWN:
    switch (wparam) {
    case VK_TAB:
      // Focus cycles edit, OK, Cancel (when present), then back to edit.
      m_focus = m_focus == FOCUS_EDIT ? FOCUS_OK
                : m_focus == FOCUS_OK && m_withCancel ? FOCUS_CANCEL
                                                      : FOCUS_EDIT;
      break;
    case VK_RETURN:
      // Unsigned milliseconds since Show. With no clock both sides are 0, so Enter does nothing.
      if ((m_clock ? m_clock() : 0) - m_shownAt > kEnterDelay) Close(true);
      break;
    case VK_ESCAPE: Close(false); break;
    case VK_LEFT: if (editing) m_text.Left(); break;
    case VK_RIGHT: if (editing) m_text.Right(); break;
    case VK_HOME: if (editing) m_text.Home(); break;
    case VK_END: if (editing) m_text.End(); break;
    case VK_DELETE: if (editing) m_text.Delete(); break;
    default: break;
    }
    return false;
  case WM_CHAR:
    // Enter, Escape and Tab act as keys; Backspace and text edit the line.
    if (!editing) return false;
    if (wparam == VK_BACK) m_text.Backspace();
    else m_text.Type(static_cast<char16_t>(wparam));
    return false;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONUP:
    // The low and high words of lparam carry the client x and y.
    Click(LoWord(lparam), HiWord(lparam), message == WM_LBUTTONDOWN);
    return false;
  case WM_CLOSE:
    return false; // the title bar does not close it
  default:
    return true;
  }
}

void CDialog::DrawButton(CSurface& frame, const WidgetRect& r, const char* label, bool focused, bool pressed) {
  const WidgetRect& clip = m_layout.client;
  FillRect(frame, r, pressed ? kButtonPressed : kButton, clip);
  OutlineRect(frame, r, focused ? kFocusColour : kButtonBorder, clip);
  // A focused button gets a second, inner outline in the focus colour.
  if (focused) OutlineRect(frame, {r.x + 1, r.y + 1, r.width - 2, r.height - 2}, kFocusColour, clip);
  std::u16string text = Utf8ToUtf16(label);
  int w = m_font.Width(text);
  // The label is centred, then clipped to both the button and the client area.
  m_font.Draw(frame, r.x + (r.width - w) / 2, r.y + (r.height - m_font.Height()) / 2, text, kInk,
              r.Intersect(clip));
}

void CDialog::Draw(CSurface& frame) {
  if (!m_shown) return;
  const DialogLayout& l = m_layout;
  const int b = DialogLayout::kBorder;
  // The caption colour is filled from the caption top to one border below the client, and the
  // client fill then leaves only the frame visible.
  WidgetRect whole{l.caption.x, l.caption.y, l.caption.width, l.caption.height + l.client.height + b};
  // The frame on three sides and the caption bar, then the client area.
  FillRect(frame, whole, kCaptionColour, whole);
  m_titleFont.Draw(frame, l.caption.x + 6, l.caption.y + (l.caption.height - m_titleFont.Height()) / 2,
                   m_title, kCaptionText, l.caption);
  FillRect(frame, l.client, kFace3D, l.client);
  WidgetRect text = l.text.Intersect(l.client);
  if (m_inputMode) {
    FillRect(frame, l.text, kBox, text);
    OutlineRect(frame, l.text, m_focus == FOCUS_EDIT ? kFocusColour : kBoxBorder, text);
    WidgetRect inner{l.text.x + 1, l.text.y + 1, l.text.width - 2, l.text.height - 2};
    inner = inner.Intersect(text);
    std::u16string before =
        WidgetText(std::string_view(m_text.Text()).substr(0, m_text.Caret()), m_text.Charset());
    // caret is the pixel width of the text before the caret. Example: l.text.width 220 gives room
    // 212, and a caret at 250 with m_scroll 0 sets m_scroll to 38.
    int caret = m_font.Width(before), room = l.text.width - 2 * kPad - 2;
    if (caret - m_scroll > room) m_scroll = caret - room;
    if (caret < m_scroll) m_scroll = caret;
    if (m_scroll < 0) m_scroll = 0;
    int left = l.text.x + 1 + kPad - m_scroll, top = l.text.y + (l.text.height - m_font.Height()) / 2;
    m_font.Draw(frame, left, top, WidgetText(m_text.Text(), m_text.Charset()), kInk, inner);
    if (m_focus == FOCUS_EDIT) {
      FillRect(frame, {left + caret, top + 1, 1, m_font.Height() - 2}, kInk, inner);
      // Tells the platform where the caret is, for input-method windows.
      SetNativeTextInputRect(left + caret, top, 1, m_font.Height());
    }
  } else {
    WidgetRect lines = text;
    // The scroll-bar strips are taken out of the text clip so lines do not paint under them.
    if (l.vscroll) lines.width = std::max(lines.width - kScrollWidth, 0);
    if (l.hscroll) lines.height = std::max(lines.height - kScrollWidth, 0);
    for (std::size_t i = 0; i < m_lines.size(); ++i)
      m_font.Draw(frame, l.text.x, l.text.y + static_cast<int>(i) * DialogLayout::kLine, m_lines[i], kInk,
                  lines);
    if (l.vscroll) FillRect(frame, {lines.x + lines.width, text.y, kScrollWidth, text.height}, kScrollBar, text);
    if (l.hscroll) FillRect(frame, {text.x, lines.y + lines.height, text.width, kScrollWidth}, kScrollBar, text);
  }
  DrawButton(frame, l.ok, "OK", m_focus == FOCUS_OK, m_pressed == FOCUS_OK);
  if (m_withCancel) DrawButton(frame, l.cancel, "Cancel", m_focus == FOCUS_CANCEL, m_pressed == FOCUS_CANCEL);
}

} // namespace orvanta
