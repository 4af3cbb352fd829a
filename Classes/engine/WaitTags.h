// The wait family: tags that make the interpreter wait. Tags: @, wait,
// stop, exec. The waits themselves are kept in the caret.
#pragma once

#include "engine/EngineCore.h"

namespace orvanta {

class CInputTags;
class CModeTags;
class CSoundTags;

class CWaitTags {
public:
  CWaitTags(IEngineCore& core, CModeTags& modes, CInputTags& input, CSoundTags& sound);
  CWaitTags(const CWaitTags&) = delete;
  CWaitTags& operator=(const CWaitTags&) = delete;

private:
  void TagClickWait(CScriptBlock& b, bool internal);
  void TagWait(CScriptBlock& b, bool internal);
  void TagStop(CScriptBlock& b, bool internal);
  void TagExec(CScriptBlock& b, bool internal);

  IEngineCore& m_core;
  CModeTags& m_modes;
  CInputTags& m_input;
  CSoundTags& m_sound;
};

} // namespace orvanta
