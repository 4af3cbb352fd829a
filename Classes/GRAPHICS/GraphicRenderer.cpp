// Composite renderer.
#include "GRAPHICS/GraphicRenderer.h"

#include <algorithm>

namespace orvanta {

bool CGraphicRenderer::AddRenderer(RendererPtr renderer, std::shared_ptr<ILayerFactory> layers,
                                   std::shared_ptr<ISurfaceFactory> surfaces) {
  // A null argument is a failure (true); for a renderer already present its factories are dropped
  // and false returned.
  if (!renderer || !layers || !surfaces) return true;
  if (std::find(m_renderers.begin(), m_renderers.end(), renderer) != m_renderers.end())
    return false;
  // The three vectors grow together, so one index selects a renderer and its two factories.
  m_renderers.push_back(std::move(renderer));
  m_layerFactories.push_back(std::move(layers));
  m_surfaceFactories.push_back(std::move(surfaces));
  return false;
}

bool CGraphicRenderer::Init(IRenderWindow* window) {
  for (size_t i = 0; i < m_renderers.size(); i++) {
    // A renderer's Init reports success as false; later renderers are not tried once one succeeds.
    // If none does, m_active keeps its value (-1 at first) and true is returned.
    if (!m_renderers[i]->Init(window)) {
      m_active = int(i);
      return false;
    }
  }
  return true;
}

IGraphicRenderer* CGraphicRenderer::Active() const {
  // -1 means none is active; the forwarding calls then do nothing or give neutral results.
  return m_active < 0 ? nullptr : m_renderers[size_t(m_active)].get();
}

void CGraphicRenderer::RenderStart() {
  if (auto* r = Active()) r->RenderStart();
}

void CGraphicRenderer::RenderEnd() {
  if (auto* r = Active()) r->RenderEnd();
}

void CGraphicRenderer::Clear() {
  if (auto* r = Active()) r->Clear();
}

int CGraphicRenderer::GetWidth() const {
  auto* r = Active();
  return r ? r->GetWidth() : 0;
}

int CGraphicRenderer::GetHeight() const {
  auto* r = Active();
  return r ? r->GetHeight() : 0;
}

ISurface* CGraphicRenderer::GetRenderTarget() {
  auto* r = Active();
  return r ? r->GetRenderTarget() : nullptr;
}

IGraphicRenderer* CGraphicRenderer::SetRenderTarget(ISurface* target) {
  auto* r = Active();
  // Without an active renderer SetRenderTarget returns this, and Capture below reports failure.
  return r ? r->SetRenderTarget(target) : this;
}

bool CGraphicRenderer::Capture(ISurface& surface) {
  auto* r = Active();
  return r ? r->Capture(surface) : true;
}

RendererPtr CGraphicRenderer::GetActiveRenderer() const {
  return m_active < 0 ? nullptr : m_renderers[size_t(m_active)];
}

ILayerFactory* CGraphicRenderer::GetLayerFactory() const {
  return m_active < 0 ? nullptr : m_layerFactories[size_t(m_active)].get();
}

ISurfaceFactory* CGraphicRenderer::GetSurfaceFactory() const {
  return m_active < 0 ? nullptr : m_surfaceFactories[size_t(m_active)].get();
}

} // namespace orvanta
