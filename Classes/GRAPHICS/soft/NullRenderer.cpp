// Window-less renderer.
#include "GRAPHICS/soft/NullRenderer.h"

namespace orvanta {

// Without a target set by SetRenderTarget, clearing does nothing; otherwise the surface is locked
// around its own Clear.
void CNullRenderer::Clear() {
  if (!m_target) return;
  m_target->Lock();
  m_target->Clear();
  m_target->Unlock();
}

IGraphicRenderer* CNullRenderer::SetRenderTarget(ISurface* target) {
  m_target = target;
  return this;
}

} // namespace orvanta
