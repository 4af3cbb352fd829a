// Frames reach the window through its SDL window surface.
#include "platform/RenderWindow.h"

#include <SDL.h>

#include "platform/NativeWindow.h"

namespace orvanta {

int CNativeRenderWindow::GetClientWidth() const {
  int w = 0, h = 0;
  GetNativeClientSize(m_window, w, h);
  return w;
}

int CNativeRenderWindow::GetClientHeight() const {
  int w = 0, h = 0;
  GetNativeClientSize(m_window, w, h);
  return h;
}

void CNativeRenderWindow::Present(const uint8_t* pixels, int pitch, int x, int y, int width, int height) {
  if (IsHeadless() || !pixels) return;
  SDL_Window* window = SDL_GetWindowFromID(m_window);
  SDL_Surface* screen = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!screen) return;
  // Bytes B, G, R, X are SDL's XRGB8888 on a little-endian machine.
  void* start = const_cast<uint8_t*>(pixels) + size_t(y) * size_t(pitch) + size_t(x) * 4;
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(start, width, height, 32, pitch, SDL_PIXELFORMAT_RGB888);
  if (!frame) return;
  SDL_Rect to{x, y, width, height};
  SDL_BlitSurface(frame, nullptr, screen, &to);
  SDL_FreeSurface(frame);
  SDL_UpdateWindowSurfaceRects(window, &to, 1);
}

} // namespace orvanta
