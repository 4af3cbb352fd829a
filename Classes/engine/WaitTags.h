// The wait family: tags that make the interpreter wait. Tags: @, wait,
// stop, exec. The waits themselves are kept in the caret.
#pragma once

#include "engine/EngineCore.h"

namespace orvanta {

class CInputTags;
class CMessageTags;
class CModeTags;
class CSoundTags;

class CWaitTags {
public:
  CWaitTags(IEngineCore& core, CModeTags& modes, CInputTags& input, CMessageTags& messages,
            CSoundTags& sound);
  CWaitTags(const CWaitTags&) = delete;
  CWaitTags& operator=(const CWaitTags&) = delete;

  // Whether the node at id plays a movie: a layer wait lasts as long.
  bool IsLayerAnimating(const std::string& id) const;

private:
  void TagClickWait(CScriptBlock& b, bool internal);
  void TagWait(CScriptBlock& b, bool internal);
  void TagStop(CScriptBlock& b, bool internal);
  void TagExec(CScriptBlock& b, bool internal);
  // Starts the current message layer's in list (nothing while skipping)
  // for the characters made since the last appear.
  void Appear();

  IEngineCore& m_core;
  CModeTags& m_modes;
  CInputTags& m_input;
  CMessageTags& m_messages;
  CSoundTags& m_sound;
};

} // namespace orvanta
