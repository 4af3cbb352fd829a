// Image layers: a display object that shows an image surface, optionally
// through a mask, with a colour key, a click threshold, dragging and six
// event handlers. CLayer draws in software into the renderer's target.
#pragma once

#include <functional>
#include <memory>

#include "GRAPHICS/DisplayObject.h"
#include "GRAPHICS/Renderer.h"

namespace orvanta {

class CInput;

class ILayer : public virtual IDisplayObject {
public:
  // Handler kinds, in handler order.
  enum EVENT_TYPE { EVENT_CLICK, EVENT_ROLLOVER, EVENT_ROLLOUT, EVENT_DRAGIN, EVENT_DRAG, EVENT_DRAGOUT, EVENT_COUNT };
  using Handler = std::function<void()>;

  virtual SurfacePtr GetSurface() const = 0;
  virtual SurfacePtr GetMask() const = 0;
  virtual int GetColorKey() const = 0;
  virtual int GetClickableThreshold() const = 0;
  virtual bool GetDraggable() const = 0;
  virtual Handler GetHandler(int kind) const = 0;
  virtual bool GetHandlerEnabled(int kind) const = 0;
  // Replaces the image; the mask and any resampled copy are dropped.
  virtual void SetSurface(SurfacePtr image) = 0;
  // Empty drops the mask. A mask is taken only as PF_A8 of the image's
  // size over a 4-byte image; anything else is ignored.
  virtual void SetMask(SurfacePtr mask) = 0;
  virtual void SetColorKey(int rgb) = 0;
  virtual void SetClickableThreshold(int v) = 0;
  virtual void SetDraggable(bool v) = 0;
  virtual void SetHandler(int kind, Handler h) = 0;
  virtual void SetHandlerEnabled(int kind, bool on) = 0;
  virtual void StartDrag() = 0;
};

using LayerPtr = std::shared_ptr<ILayer>;

class CLayer : public ILayer, public CDisplayObject {
public:
  explicit CLayer(RendererPtr renderer);

  // Right and bottom are inclusive; the size is the clip's when one is set.
  int GetRight() const override { return m_left + GetWidth() - 1; }
  int GetBottom() const override { return m_top + GetHeight() - 1; }
  int GetWidth() const override;
  int GetHeight() const override;
  std::shared_ptr<IDisplayObject> Clone(bool copyState) const override;

  SurfacePtr GetSurface() const override { return m_image; }
  SurfacePtr GetMask() const override { return m_mask; }
  int GetColorKey() const override { return m_colorKey; }
  int GetClickableThreshold() const override { return m_threshold; }
  bool GetDraggable() const override { return m_draggable; }
  Handler GetHandler(int kind) const override;
  bool GetHandlerEnabled(int kind) const override;
  void SetSurface(SurfacePtr image) override;
  void SetMask(SurfacePtr mask) override;
  void SetColorKey(int rgb) override;
  void SetClickableThreshold(int v) override { m_threshold = v; }
  void SetDraggable(bool v) override { m_draggable = v; }
  void SetHandler(int kind, Handler h) override;
  void SetHandlerEnabled(int kind, bool on) override;
  void StartDrag() override;

  const SurfacePtr& GetTransformedSurface() const { return m_transformed; }
  // SetHandler(EVENT_ROLLOUT, h); a visible, non-draggable layer without
  // any handler first takes its hover state from the pointer, so that
  // where the pointer is now reports no rollout (LayerEvents.cpp).
  void SetRolloutHandler(Handler h);
  // Made visible with a rollout handler, the hover state is taken afresh.
  void SetVisible(bool v) override;
  // Brings the resampled copy of the image and its bounds up to date for
  // world matrix m (LayerDraw.cpp).
  void PrepareTransformed(const CMatrix2D& m, int flags, bool allowFiltering);
  bool IsMouseOver();
  // Whether game point (x, y) hits the image (outside counts as outside).
  bool HitTest(int x, int y);
  // Bounds of the resampled image in render-target pixels.
  const CRect& GetTransformedBounds() const { return m_bounds; }
  void SetInput(CInput* input) { m_input = input; }

protected:
  void UpdateMatrix() override;
  // Pointer handling: click, rollover, rollout and dragging.
  void OnUpdate(const CMatrix2D& m, float alpha, int flags) override;
  void OnDraw(const CMatrix2D& m, float alpha, int flags) override;

private:
  // The source rectangle in the image: the clip when it has a size.
  CRect SourceRect() const;
  void BuildTransformed(const CMatrix2D& m, bool filter);
  // Calls the handler of kind when it is set and enabled.
  void Fire(int kind);
  bool IsLive(int kind) const { return m_handlers[kind] && m_handlerEnabled[kind]; }

  RendererPtr m_renderer;
  CInput* m_input = nullptr;
  SurfacePtr m_image, m_mask;
  int32_t m_colorKey = 0;
  int32_t m_threshold = 0;
  uint8_t m_draggable = 0;
  Handler m_handlers[EVENT_COUNT];
  uint8_t m_handlerEnabled[EVENT_COUNT] = {1, 1, 1, 1, 1, 1};
  uint8_t m_hover = 0;
  CPoint m_dragMouse{-1, -1}, m_dragOrigin{-1, -1};
  CMatrix2D m_inverse;
  uint8_t m_inverseValid = 0;
  CRect m_bounds;
  SurfacePtr m_transformed;
  CPoint m_transformedOrigin;  // where the drawn part starts in m_transformed
  uint8_t m_boundsRequest = 1;
  uint8_t m_rebuildRequest = 0;
};

} // namespace orvanta
