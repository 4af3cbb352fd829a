// The renderer interface, the window it draws for, and the factories
// through which the engine makes layers and surfaces without knowing the
// back end.
#pragma once

#include <cstdint>
#include <memory>

#include "GRAPHICS/Surface.h"

namespace orvanta {

class ILayer;

// The window side of a renderer: the size of its drawing area and where
// finished frames go. The platform layer implements it.
class IRenderWindow {
public:
  virtual ~IRenderWindow() = default;
  virtual int GetClientWidth() const = 0;
  virtual int GetClientHeight() const = 0;
  // Shows the rectangle (x, y, width, height) of a top-down frame of 4-byte
  // pixels B, G, R, X at the same place in the drawing area.
  virtual void Present(const uint8_t* pixels, int pitch, int x, int y, int width, int height) = 0;
};

class IGraphicRenderer {
public:
  virtual ~IGraphicRenderer() = default;
  // Attaches to window (may be null for window-less renderers); the
  // drawing area is its client area. True on failure.
  virtual bool Init(IRenderWindow* window) = 0;
  virtual void RenderStart() = 0;
  // Ends the frame and shows it.
  virtual void RenderEnd() = 0;
  // Current render target := 0 (black, alpha 0).
  virtual void Clear() = 0;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual ISurface* GetRenderTarget() = 0;
  // Draws into target from now on; null = the renderer's own frame.
  virtual IGraphicRenderer* SetRenderTarget(ISurface* target) = 0;
  // Inits surface to the drawing area as PF_X8R8G8B8 and copies the frame
  // into it. True on failure.
  virtual bool Capture(ISurface& surface) = 0;
};

using RendererPtr = std::shared_ptr<IGraphicRenderer>;

class ILayerFactory {
public:
  virtual ~ILayerFactory() = default;
  virtual std::shared_ptr<ILayer> Create() = 0;
};

class ISurfaceFactory {
public:
  virtual ~ISurfaceFactory() = default;
  virtual SurfacePtr Create() = 0;
};

// Makes software layers drawing through renderer. Create is defined with
// CLayer.
class CLayerFactory : public ILayerFactory {
public:
  explicit CLayerFactory(RendererPtr renderer) : m_renderer(std::move(renderer)) {}
  std::shared_ptr<ILayer> Create() override;
  const RendererPtr& GetRenderer() const { return m_renderer; }

private:
  RendererPtr m_renderer;
};

// Makes empty system-memory surfaces.
class CSurfaceFactory : public ISurfaceFactory {
public:
  SurfacePtr Create() override { return std::make_shared<CSurface>(); }
};

} // namespace orvanta
