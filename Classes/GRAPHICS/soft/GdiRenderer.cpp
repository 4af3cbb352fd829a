// Software renderer over our own frame buffer.
#include "GRAPHICS/soft/GdiRenderer.h"

#include <algorithm>
#include <cstring>

namespace orvanta {

bool CGdiRenderer::Init(IRenderWindow* window) {
  m_window = window;
  // Any earlier render target is dropped, so drawing goes to the frame again.
  m_target = &m_frame;
  // The old frame is released first so that a null window leaves it empty rather than at its old
  // size.
  m_frame.Release();
  if (window) {
    // The frame keeps this size until the next Init; a zero-sized client
    // area leaves it empty.
    m_frame.Init(window->GetClientWidth(), window->GetClientHeight(), ISurface::PF_X8R8G8B8);
    m_frame.Clear();
  }
  return false;
}

void CGdiRenderer::RenderEnd() {
  // The whole frame is presented each time, clipped like any other rectangle.
  PresentRect(0, 0, m_frame.GetWidth(), m_frame.GetHeight());
}

bool CGdiRenderer::PresentRect(int x, int y, int width, int height) {
  // Clipping uses 64-bit sums so x + width cannot overflow: x = -10 with width 30 on a 640-wide
  // frame shows columns 0 to 20.
  int64_t left = std::max(x, 0), top = std::max(y, 0);
  int64_t right = std::min<int64_t>(int64_t(x) + width, m_frame.GetWidth());
  int64_t bottom = std::min<int64_t>(int64_t(y) + height, m_frame.GetHeight());
  if (left >= right || top >= bottom) return true;
  if (m_window)
    m_window->Present(m_frame.GetLine(0), m_frame.GetPitch(), int(left), int(top),
                      int(right - left), int(bottom - top));
  return false;
}

IGraphicRenderer* CGdiRenderer::SetRenderTarget(ISurface* target) {
  // A null target restores the frame; returning this lets calls be chained.
  m_target = target ? target : &m_frame;
  return this;
}

bool CGdiRenderer::Capture(ISurface& surface) {
  // Copies the frame, not the current render target, row by row so that each surface keeps its own
  // pitch.
  int w = m_frame.GetWidth(), h = m_frame.GetHeight();
  if (surface.Init(w, h, ISurface::PF_X8R8G8B8)) return true;
  surface.Lock();
  for (int y = 0; y < h; y++) std::memcpy(surface.GetLine(y), m_frame.GetLine(y), size_t(w) * 4);
  surface.CommitPixels();
  surface.Unlock();
  return false;
}

} // namespace orvanta
