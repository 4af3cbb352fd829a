// The layer family. Tags: lyc, lyprop, lydel, animedel, lydrag, flip,
// trans, takess, savess, lyedit. An id "~name" names message layer name where the
// tree has no such layer (lyprop). Its state is the stage's tree and layer records.
#pragma once

#include "engine/EngineCore.h"

#include <functional>
#include <string>

namespace orvanta {

class CMessageTags;

// What trans needs of the interpreter beyond IEngineCore: where the handle
// of the transition tween started last is kept (that transition owns the
// wait) and the end of the wait.
struct CTransitionWait {
  int& tween;
  std::function<void()> end;
};

class CLayerTags {
public:
  CLayerTags(IEngineCore& core, CMessageTags& messages, CTransitionWait wait);
  CLayerTags(const CLayerTags&) = delete;
  CLayerTags& operator=(const CLayerTags&) = delete;

  // Removes the layer at id with its descendants (and their records unless
  // replaying); false when there was none.
  bool DeleteLayer(const std::string& id, bool internal);

private:
  void TagLyc(CScriptBlock& b, bool internal);
  void TagLyprop(CScriptBlock& b, bool internal);
  void TagLydel(CScriptBlock& b, bool internal);
  void TagLydrag(CScriptBlock& b, bool internal);
  void TagFlip(CScriptBlock& b, bool internal);
  void TagTakess(CScriptBlock& b, bool internal);
  void TagSavess(CScriptBlock& b, bool internal);
  // TransTag.cpp
  void TagTrans(CScriptBlock& b, bool internal);
  // Flips at the end of every transition; only the latest ends the wait.
  void OnTransitionDone(int handle);
  // LayerEdit.cpp
  void TagLyedit(CScriptBlock& b, bool internal);

  IEngineCore& m_core;
  CMessageTags& m_messages;
  CTransitionWait m_wait;
};

} // namespace orvanta
