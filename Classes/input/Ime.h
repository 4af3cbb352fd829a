// Typing into a message layer: the layer shows the confirmed text, then
// the text being composed (underlined), then "_" or the input method's
// candidates with the selected one in brackets. The object listens to the
// main window's character and composition messages while started. Text
// input delivers composition results as plain characters, so there is no
// "input method open" state that holds them back.
#pragma once

#include "input/ImeText.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvanta {

class CTextLayer;
class CWindow;

class IIme {
public:
  using ChangeFn = std::function<void(const std::string& text)>;
  using EndFn = std::function<void()>;

  virtual ~IIme() = default;
  // Takes the layer and the default text (script charset), and listens.
  virtual void Start(std::shared_ptr<CTextLayer> layer, const std::string& text) = 0;
  virtual const std::string& GetText() const = 0;
  virtual void SetOnChange(ChangeFn f) = 0;
  virtual void SetOnEnd(EndFn f) = 0;
  // A main-window message; true when not handled.
  virtual bool OnMessage(CWindow& window, uint32_t message, uintptr_t wparam, intptr_t lparam,
                         intptr_t& result) = 0;
  virtual void Redraw() = 0;
  virtual void Reset() = 0;
};

class CIme : public IIme {
public:
  // window: where messages come from (null: they are handed to OnMessage).
  explicit CIme(CWindow* window);
  ~CIme() override;
  CIme(const CIme&) = delete;
  CIme& operator=(const CIme&) = delete;

  void Start(std::shared_ptr<CTextLayer> layer, const std::string& text) override;
  const std::string& GetText() const override { return m_text.Text(); }
  void SetOnChange(ChangeFn f) override { m_onChange = std::move(f); }
  void SetOnEnd(EndFn f) override { m_onEnd = std::move(f); }
  // WM_CHAR: 8 removes a character, 13 ends, other control characters
  // are ignored, the rest is typed. WM_IME_COMPOSITION: a result is typed,
  // a composition shown.
  bool OnMessage(CWindow& window, uint32_t message, uintptr_t wparam, intptr_t lparam,
                 intptr_t& result) override;
  void Redraw() override;
  void Reset() override;

  const std::string& GetComposition() const { return m_composition; }
  bool IsFinished() const { return m_finished; }

private:
  void ClearComposition();

  CWindow* m_window;
  std::shared_ptr<CTextLayer> m_layer;
  CTypedText m_text;
  ChangeFn m_onChange;
  EndFn m_onEnd;
  bool m_listening = false;
  bool m_finished = false;
  std::string m_composition;      // script charset
  std::vector<std::string> m_candidates;
};

} // namespace orvanta
