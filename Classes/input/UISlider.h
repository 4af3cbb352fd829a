// The slider widget: a knob image dragged along a track image with the
// left button; while dragged it reports an integer between a minimum and
// a maximum through a callback. It reads the mouse itself.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "GRAPHICS/Layer.h"

namespace orvanta {

class CGraphicLoaders;

// The knob's offset along a track of track pixels for value now, clamped
// into the range that starts at min (range = max - min, may be negative):
// (now - min) x track / range, in 64 bits, truncated toward zero.
int SliderOffset(int64_t now, int64_t min, int64_t range, int track);
// The value at a knob offset: min + offset x range / track, likewise.
int64_t SliderValue(int offset, int64_t min, int64_t range, int track);

class CUISlider : public CDisplayObject {
public:
  using SlideCallback = std::function<void(int)>;
  // What Init takes; every value but one of width and height must be set.
  struct CParams {
    std::optional<int> x, y;
    std::optional<int> width, height; // which is present picks the axis; width wins
    std::optional<std::string> background, controller; // track and knob images
    std::optional<int> varMin, varMax, varNow;
    SlideCallback onSlide;
  };

  CUISlider(ILayerFactory& layers, ISurfaceFactory& surfaces, CGraphicLoaders& loader);

  // Loads both images and places the track at (x, y) and the knob at the
  // value. True on failure: no axis, a missing value, an image that does
  // not load, an empty range, or a knob at least as long as the track.
  bool Init(const CParams& p);

  const LayerPtr& Background() const { return m_background; }
  const LayerPtr& Knob() const { return m_knob; }
  int GetTrack() const { return m_track; }

protected:
  // Starts a drag on a press over the track; while dragging the knob
  // follows the pointer and the callback gets the value.
  void OnUpdate(const CMatrix2D& m, float alpha, int flags) override;
  void OnDraw(const CMatrix2D& m, float alpha, int flags) override;

private:
  // A surface from the factory holding file; empty when it does not load.
  SurfacePtr Load(const std::string& file);

  ISurfaceFactory& m_surfaces;
  CGraphicLoaders& m_loader;
  bool m_vertical = false;
  LayerPtr m_background, m_knob;
  int m_track = 0;
  int64_t m_min = 0, m_range = 0;
  SlideCallback m_onSlide;
  bool m_dragging = false;
  float m_last = 0;
};

} // namespace orvanta
