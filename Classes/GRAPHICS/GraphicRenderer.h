// The composite renderer: registered back ends in order of preference; Init
// makes the first that initialises the active one, and every call goes to it.
#pragma once

#include <vector>

#include "GRAPHICS/Renderer.h"

namespace orvanta {

class CGraphicRenderer : public IGraphicRenderer {
public:
  bool Init(IRenderWindow* window) override;
  void RenderStart() override;
  void RenderEnd() override;
  void Clear() override;
  int GetWidth() const override;
  int GetHeight() const override;
  ISurface* GetRenderTarget() override;
  IGraphicRenderer* SetRenderTarget(ISurface* target) override;
  bool Capture(ISurface& surface) override;

  // True when any of the three is empty; a renderer already registered is
  // not added again (and that is no failure).
  bool AddRenderer(RendererPtr renderer, std::shared_ptr<ILayerFactory> layers,
                   std::shared_ptr<ISurfaceFactory> surfaces);
  int GetActiveIndex() const { return m_active; }
  RendererPtr GetActiveRenderer() const;
  ILayerFactory* GetLayerFactory() const;
  ISurfaceFactory* GetSurfaceFactory() const;

private:
  IGraphicRenderer* Active() const;

  std::vector<RendererPtr> m_renderers;
  std::vector<std::shared_ptr<ILayerFactory>> m_layerFactories;
  std::vector<std::shared_ptr<ISurfaceFactory>> m_surfaceFactories;
  int m_active = -1;
};

} // namespace orvanta
