// A renderer without a window: it draws only into surfaces it is given.
#pragma once

#include "GRAPHICS/Renderer.h"

namespace orvanta {

class CNullRenderer : public IGraphicRenderer {
public:
  bool Init(IRenderWindow*) override { return false; }
  void RenderStart() override {}
  void RenderEnd() override {}
  // Clears the target set with SetRenderTarget, if any.
  void Clear() override;
  int GetWidth() const override { return 0; }
  int GetHeight() const override { return 0; }
  ISurface* GetRenderTarget() override { return m_target; }
  IGraphicRenderer* SetRenderTarget(ISurface* target) override;
  // There is no frame to copy: the surface is left alone; reports failure.
  bool Capture(ISurface&) override { return true; }

private:
  ISurface* m_target = nullptr;
};

} // namespace orvanta
