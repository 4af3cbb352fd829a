// The drawing area of a native window for the software renderer.
#pragma once

#include "GRAPHICS/Renderer.h"
#include "platform/Messages.h"

namespace orvanta {

class CNativeRenderWindow : public IRenderWindow {
public:
  explicit CNativeRenderWindow(WindowHandle window) : m_window(window) {}
  int GetClientWidth() const override;
  int GetClientHeight() const override;
  // Copies the rectangle into the window and shows it; nothing in
  // headless runs, which have no screen.
  void Present(const uint8_t* pixels, int pitch, int x, int y, int width, int height) override;

private:
  WindowHandle m_window;
};

} // namespace orvanta
