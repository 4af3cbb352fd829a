// The slider family. Tags: slider (create a slider bound to an integer
// variable and register it with the stage under an id, replacing the one
// there), uidel (remove the slider of an id). Its state is the stage's
// slider registry.
#pragma once

#include "engine/EngineCore.h"

namespace orvanta {

class CSliderTags {
public:
  explicit CSliderTags(IEngineCore& core);
  CSliderTags(const CSliderTags&) = delete;
  CSliderTags& operator=(const CSliderTags&) = delete;

  // Removes every slider.
  void Reset();

private:
  void TagSlider(CScriptBlock& b, bool internal);
  void TagUidel(CScriptBlock& b, bool internal);

  IEngineCore& m_core;
};

} // namespace orvanta
