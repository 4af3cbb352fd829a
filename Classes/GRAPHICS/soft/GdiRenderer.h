// The software renderer: frames are drawn into a 32-bit frame buffer of
// the window's client size and handed to the window whole at RenderEnd.
#pragma once

#include "GRAPHICS/Renderer.h"

namespace orvanta {

class CGdiRenderer : public IGraphicRenderer {
public:
  // Takes the window's client size; a null window gives an empty frame.
  // Never fails.
  bool Init(IRenderWindow* window) override;
  void RenderStart() override {}
  void RenderEnd() override;
  void Clear() override { m_frame.Clear(); }
  int GetWidth() const override { return m_frame.GetWidth(); }
  int GetHeight() const override { return m_frame.GetHeight(); }
  ISurface* GetRenderTarget() override { return m_target; }
  IGraphicRenderer* SetRenderTarget(ISurface* target) override;
  bool Capture(ISurface& surface) override;

  // Shows the part of (x, y, width, height) inside the frame; true when
  // nothing of it is inside.
  bool PresentRect(int x, int y, int width, int height);
  CSurface& GetFrame() { return m_frame; }

private:
  CSurface m_frame;
  IRenderWindow* m_window = nullptr;
  ISurface* m_target = &m_frame;
};

} // namespace orvanta
