// The modal dialog: a panel drawn by the engine inside the main window,
// its client area centred on the window's, a caption bar with the title
// above it. It shows a read-only message or a one-line input, and an OK
// and an optional Cancel button. Tab moves the focus, Enter confirms
// (after half a second), Escape cancels, a left press and release on a
// button clicks it. One dialog lives with the engine and is shown again
// for each request.
#pragma once

#include "input/ImeText.h"
#include "input/TextFieldPaint.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orvanta {

class CSurface;
class CWindow;

// Where the parts of a dialog go, in the parent's client pixels.
struct DialogLayout {
  static constexpr int kMinChars = 22;   // width in characters at least
  static constexpr int kCaption = 24;    // height of the caption bar
  static constexpr int kBorder = 1;      // the frame on the other sides
  static constexpr int kLine = 20;       // text line height
  static constexpr int kButtonWidth = 100, kButtonHeight = 30;

  WidgetRect client;  // W x H, centred
  WidgetRect caption; // above the client, across the frame
  WidgetRect text;    // the message or the input line
  WidgetRect ok, cancel;
  bool hscroll = false, vscroll = false; // the message is cut
};

// lines: the message split at line feeds. In message mode the longest
// line (in bytes) widens the dialog past kMinChars; in either mode the
// line count sets its height. A parent smaller than the dialog cuts it.
DialogLayout LayoutDialog(int parentWidth, int parentHeight, const std::vector<std::string>& lines,
                          bool inputMode, bool withCancel);

class CDialog {
public:
  using ResultFn = std::function<void(bool ok, const std::string& text)>;
  using Clock = std::function<uint32_t()>; // ms
  // Within this many ms of Show Enter does nothing.
  static constexpr uint32_t kEnterDelay = 500;
  enum Focus { FOCUS_EDIT, FOCUS_OK, FOCUS_CANCEL };

  explicit CDialog(Clock clock) : m_clock(std::move(clock)) {}
  ~CDialog();
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  // Shows the dialog over parent (title and message in cs). True on
  // failure: no parent, or a parent without a client area.
  bool Show(CWindow* parent, const std::string& title, const std::string& message, bool withCancel,
            bool inputMode, ScriptCharset cs, ResultFn result);
  bool IsShown() const { return m_shown; }
  // A main-window message; true when not handled.
  bool OnMessage(CWindow& window, uint32_t message, uintptr_t wparam, intptr_t lparam, intptr_t& result);
  // Paints the panel on a frame of window client size.
  void Draw(CSurface& frame);

  const DialogLayout& Layout() const { return m_layout; }
  Focus GetFocus() const { return m_focus; }
  const std::string& GetText() const { return m_text.Text(); }

private:
  void Close(bool ok);
  void Click(int x, int y, bool down);
  void DrawButton(CSurface& frame, const WidgetRect& r, const char* label, bool focused, bool pressed);

  Clock m_clock;
  CWindow* m_parent = nullptr;
  bool m_shown = false;
  bool m_inputMode = false, m_withCancel = false;
  ResultFn m_result;
  uint32_t m_shownAt = 0;
  std::u16string m_title;
  std::vector<std::u16string> m_lines;
  DialogLayout m_layout;
  CTypedText m_text;
  Focus m_focus = FOCUS_OK;
  int m_pressed = -1;                // the button held down (FOCUS_OK or FOCUS_CANCEL)
  int m_scroll = 0;                  // input line: pixels scrolled out to the left
  CWidgetFont m_font, m_titleFont;
};

} // namespace orvanta
