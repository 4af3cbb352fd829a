// The animation family. Tags: anime (timeline animations built frame by
// frame from images). Its state is the stage's tree and layer records.
#pragma once

#include <vector>

#include "GRAPHICS/Layer.h"
#include "engine/EngineCore.h"

namespace orvanta {

class CLayerTags;

class CAnimeTags {
public:
  CAnimeTags(IEngineCore& core, CLayerTags& layers);
  CAnimeTags(const CAnimeTags&) = delete;
  CAnimeTags& operator=(const CAnimeTags&) = delete;

private:
  void TagAnime(CScriptBlock& b, bool internal);
  LayerPtr MakeFrame(const CScriptBlock& b, std::vector<SurfacePtr>& held);

  IEngineCore& m_core;
  CLayerTags& m_layers;
};

} // namespace orvanta
