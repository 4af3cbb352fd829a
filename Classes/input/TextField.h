// A single-line text field over the game screen, drawn by the engine as an
// opaque box covering exactly its rectangle (window client pixels): the
// text in the Gothic face at the field's height, a caret, horizontal
// scrolling, Backspace, Delete, Left, Right, Home and End. An Enter within
// the first second is swallowed; a later one ends the input.
#pragma once

#include "input/ImeText.h"
#include "input/TextFieldPaint.h"

#include <cstdint>
#include <functional>
#include <string>

namespace orvanta {

class CSurface;
class CWindow;

class ITextField {
public:
  using ChangeFn = std::function<void(const std::string& text)>;
  using EndFn = std::function<void()>;

  virtual ~ITextField() = default;
  // Places the field and sets its text when text is not empty; true on
  // failure.
  virtual bool Create(int x, int y, int width, int height, const std::string& text) = 0;
  virtual int GetX() const = 0;
  virtual int GetY() const = 0;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  // The text, in the script charset.
  virtual std::string GetText() const = 0;
  virtual void SetOnChange(ChangeFn f) = 0;
  virtual void SetOnEnd(EndFn f) = 0;
  // A main-window message; true when not handled.
  virtual bool OnMessage(CWindow& window, uint32_t message, uintptr_t wparam, intptr_t lparam,
                         intptr_t& result) = 0;
};

class CTextField : public ITextField {
public:
  using Clock = std::function<uint32_t()>; // ms
  // Within this many ms of creation Enter does not end the input.
  static constexpr uint32_t kEnterDelay = 1000;

  // window: where messages come from (null: they are handed to OnMessage).
  CTextField(CWindow* window, ScriptCharset cs, Clock clock);
  ~CTextField() override;
  CTextField(const CTextField&) = delete;
  CTextField& operator=(const CTextField&) = delete;

  bool Create(int x, int y, int width, int height, const std::string& text) override;
  int GetX() const override { return m_rect.x; }
  int GetY() const override { return m_rect.y; }
  int GetWidth() const override { return m_rect.width; }
  int GetHeight() const override { return m_rect.height; }
  std::string GetText() const override { return m_text.Text(); }
  void SetOnChange(ChangeFn f) override { m_onChange = std::move(f); }
  void SetOnEnd(EndFn f) override { m_onEnd = std::move(f); }
  // WM_CHAR types (8 is Backspace; 13 is Enter), WM_KEYDOWN moves the caret.
  bool OnMessage(CWindow& window, uint32_t message, uintptr_t wparam, intptr_t lparam,
                 intptr_t& result) override;

  // Paints the field on a frame of window client size.
  void Draw(CSurface& frame);
  bool IsFinished() const { return m_finished; }

private:
  CWindow* m_window;
  Clock m_clock;
  WidgetRect m_rect;
  ChangeFn m_onChange;
  EndFn m_onEnd;
  uint32_t m_created = 0;
  bool m_listening = false;
  bool m_finished = false;
  CTypedText m_text;
  CWidgetFont m_font;
  bool m_fontStale = true; // the font is not yet opened at the field's height
  int m_scroll = 0; // pixels of text scrolled out to the left
};

} // namespace orvanta
