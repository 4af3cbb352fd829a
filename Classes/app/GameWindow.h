// Top-level windows. CWindow wraps one native window and runs its window
// procedure; CGameWindow also fits itself to the desktop, keeps its aspect
// ratio while the user drags a border, and toggles full screen.
#pragma once

#include "platform/Messages.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace orvanta {

// x or y given to Create: centre on the desktop.
constexpr int kCentred = 0x7FFFFFFF;

// The outer rectangle of a window, worked out before it exists.
struct WindowPlacement {
  int x = 0, y = 0;
  int outerWidth = 0, outerHeight = 0;
  int frameWidth = 0, frameHeight = 0;
};

// Outer size and position for a client of width x height (either 0: the
// whole desktop) with the given frame; kCentred centres. True when the
// window is larger than the desktop.
bool PlaceOnDesktop(int x, int y, int width, int height, int desktopWidth, int desktopHeight, int frameWidth,
                    int frameHeight, WindowPlacement& out);

struct ClientFit {
  int x = 0, y = 0, width = 0, height = 0;
};

// The largest client of the same aspect ratio that fits the desktop with
// its frame, centred along the axis with room to spare.
ClientFit FitToDesktop(int width, int height, int desktopWidth, int desktopHeight, int frameWidth, int frameHeight);

// Keeps the client at aspect (width / height) while a border is dragged:
// adjusts r.to for the edge (WMSZ_*). lastHorizontal tells, and receives,
// which axis the previous drag changed.
void KeepAspect(SizingRects& r, uint32_t edge, float aspect, int frameWidth, int frameHeight, bool& lastHorizontal);

class CWindow {
public:
  // (window, message, wParam, lParam, result): true when it did not handle
  // the message.
  using MessageHandler = std::function<bool(CWindow&, uint32_t, uintptr_t, intptr_t, intptr_t&)>;

  CWindow() = default;
  virtual ~CWindow();
  CWindow(const CWindow&) = delete;
  CWindow& operator=(const CWindow&) = delete;

  // Client size width x height (both 0: the desktop), kCentred to centre.
  // The icon is a resource number, unused here. True on failure: the
  // window does not fit the desktop or cannot be made.
  virtual bool Create(int x, int y, int width, int height, int icon, const std::string& className,
                      const std::string& title, uint32_t style, int showCommand, WindowHandle parent);
  // A new style and client size; kCentred centres.
  virtual void SetPosition(int x, int y, int width, int height, uint32_t style);
  virtual void Destroy();
  virtual int GetX() const { return m_x; }
  virtual int GetY() const { return m_y; }
  virtual int GetWidth() const { return m_width; }
  virtual int GetHeight() const { return m_height; }
  virtual float GetAspect() const { return m_aspect; }
  virtual const std::string& GetClassName() const { return m_className; }
  virtual uint32_t GetStyle() const { return m_style; }
  virtual int GetShowCommand() const { return m_showCommand; }
  virtual WindowHandle GetParent() const { return m_parent; }
  virtual int GetDesktopWidth() const { return m_desktopWidth; }
  virtual int GetDesktopHeight() const { return m_desktopHeight; }
  virtual WindowHandle GetHandle() const { return m_handle; }
  // Handlers run in ascending key order after OnMessage declines.
  virtual void AddMessageHandler(intptr_t key, MessageHandler handler);
  virtual void RemoveMessageHandler(intptr_t key);
  // True when not handled; result is what the message returns.
  virtual bool OnMessage(CWindow& window, uint32_t message, uintptr_t wparam, intptr_t lparam, intptr_t& result);

  // The window procedure: OnMessage, then the handlers, then nothing.
  intptr_t WindowProc(uint32_t message, uintptr_t wparam, intptr_t lparam);
  // Hands a message to the top-level window it is for; true when there
  // is none.
  static bool Dispatch(const Message& m);

  int GetFrameWidth() const { return m_frameWidth; }
  int GetFrameHeight() const { return m_frameHeight; }

protected:
  int m_x = 0, m_y = 0;
  int m_width = 0, m_height = 0;
  float m_aspect = 1.0f;
  std::string m_className;
  uint32_t m_style = 0;
  int m_showCommand = 0;
  WindowHandle m_parent = 0;
  int m_desktopWidth = 0, m_desktopHeight = 0;
  int m_frameWidth = 0, m_frameHeight = 0;
  WindowHandle m_handle = 0;
  std::map<intptr_t, MessageHandler> m_handlers;
};

class CGameWindow : public CWindow {
public:
  int GetX() const override { return m_fullscreen ? 0 : m_x; }
  int GetY() const override { return m_fullscreen ? 0 : m_y; }
  bool OnMessage(CWindow& window, uint32_t message, uintptr_t wparam, intptr_t lparam, intptr_t& result) override;
  // Creates the window; when the desktop is too small, shrinks it to fit
  // keeping its aspect ratio.
  bool Create(int x, int y, int width, int height, int icon, const std::string& className, const std::string& title,
              uint32_t style, int showCommand, WindowHandle parent) override;
  void ToggleFullscreen();
  bool IsFullscreen() const { return m_fullscreen; }
  bool IsFixedAspect() const { return m_fixedAspect; }
  void SetFixedAspect(bool on) { m_fixedAspect = on; }

private:
  bool m_fullscreen = false;
  bool m_fixedAspect = false;
  bool m_lastHorizontal = false;
};

} // namespace orvanta
