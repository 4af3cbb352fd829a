// Screen transitions: the new picture (the back pages, captured into a
// surface) shown over the old one through a layer whose alpha fades in
// (cross-fade) or through a mask that a greyscale rule image opens level
// by level (rule transition). Tweens move the alpha or the rule level; the
// stage draws the step after the front pages in every frame while one runs.
//
// The rule mask is not a separate mask of the layer: it is written each
// frame into the alpha bytes of a copy of the capture that the layer shows,
// so an unscaled screen blends it in one pass, and a scaled one resamples
// colour and mask together as a mask would be.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "GRAPHICS/Layer.h"
#include "GRAPHICS/Matrix2D.h"
#include "GRAPHICS/Tween.h"

namespace orvanta {

class CLayerSet;

// Mask opacity of every rule level for the band [threshold - vague,
// threshold + vague]: 255 at or below it, 0 at or above it, and inside it
// floor((upper - level) x k) with k = 256 / (2 x vague), both in single
// precision.
void RuleMaskTable(int threshold, int vague, uint8_t table[256]);

class CTransition {
public:
  enum STATE { NONE = 0, CROSS_FADE = 1, RULE = 2 };
  // Runs when a transition's tween ends (reached or finished), with its
  // tween handle.
  using Done = std::function<void(int handle)>;

  // A width x height capture surface and mask, from the factories.
  CTransition(ILayerFactory& layers, ISurfaceFactory& surfaces, int width, int height);

  int GetState() const { return m_state; }
  int GetThreshold() const { return *m_threshold; }
  int GetVague() const { return m_vague; }
  const LayerPtr& GetLayer() const { return m_layer; }
  CSurface& GetRule() { return *m_rule; }

  // Alpha from 0 to 255 over time ms; returns the tween handle.
  int StartCrossFade(int32_t time, Done done);
  // rule (PF_A8) becomes the rule buffer when it has the screen's size,
  // else it is tiled into it from the top-left corner.
  void SetRule(std::unique_ptr<CSurface> rule);
  // The rule level from -vague to 255 + vague over time ms; returns the
  // tween handle.
  int StartRule(int32_t vague, int32_t time, Done done);
  // Ends the drawing of any transition: the layer shows the capture
  // without mask, state none, and the next transition captures the back
  // pages first.
  void End();
  // The frame's step, after the front pages: capture root's back pages
  // when pending or while a tween other than a transition's runs, the
  // rule mask, then the layer with the stage matrix.
  void Draw(IGraphicRenderer& renderer, CLayerSet& root, const CMatrix2D& stage);
  // Whether a tween that is not a transition's is running.
  bool OtherTweensRunning();

private:
  void Capture(IGraphicRenderer& renderer, CLayerSet& root);
  // The capture with the mask of the rule level reached in its alpha.
  void ComputeWipe();
  int Register(std::unique_ptr<TTween<int>> tween, Done done);

  int m_width, m_height;
  LayerPtr m_layer;
  SurfacePtr m_capture;
  SurfacePtr m_wipe;                      // PF_A8R8G8B8; none when refused
  std::unique_ptr<CSurface> m_rule;
  int32_t m_state = NONE;
  // Written by the rule tween, which may outlive the stage.
  std::shared_ptr<int32_t> m_threshold = std::make_shared<int32_t>(0);
  int32_t m_vague = 0;
  uint8_t m_capturePending = 1;
  std::vector<int> m_tweens;              // handles of transition tweens, maybe ended
};

} // namespace orvanta
