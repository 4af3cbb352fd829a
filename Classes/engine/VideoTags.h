// The video family. Tags: video. With id it plays an MJA movie inside an
// image layer while the script goes on (wait video=id waits for it);
// without id the interpreter waits in the video state with a skip mode.
#pragma once

#include "engine/EngineCore.h"

namespace orvanta {

class CLayerTags;

class CVideoTags {
public:
  // skipMode is the interpreter's video skip mode, set by the full-window form.
  CVideoTags(IEngineCore& core, CLayerTags& layers, int32_t& skipMode);
  CVideoTags(const CVideoTags&) = delete;
  CVideoTags& operator=(const CVideoTags&) = delete;

private:
  void TagVideo(CScriptBlock& b, bool internal);

  IEngineCore& m_core;
  CLayerTags& m_layers;
  int32_t& m_skipMode;
};

} // namespace orvanta
