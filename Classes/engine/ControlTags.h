// The control family: control transfer, macros, the "tag" tag, the run-time
// side of the compiled if/elseif/loop blocks, and var. Tags: jump, call,
// return, exit, tag, macroadd, macrodel, reset, if, elseif, loop, var and
// the parser's internal goto. It keeps no state: the caret, the call stack
// and the macro files belong to the interpreter.
#pragma once

#include "engine/EngineCore.h"

#include <functional>

namespace orvanta {

class CControlTags {
public:
  explicit CControlTags(IEngineCore& core);
  CControlTags(const CControlTags&) = delete;
  CControlTags& operator=(const CControlTags&) = delete;

  // Called by reset before the engine starts anew (save data writes the
  // global files).
  void SetResetHook(std::function<void()> hook) { m_reset = std::move(hook); }

private:
  void TagJump(CScriptBlock& b, bool internal);
  void TagCall(CScriptBlock& b, bool internal);
  void TagReturn(CScriptBlock& b, bool internal);
  void TagExit(CScriptBlock& b, bool internal);
  void TagTag(CScriptBlock& b, bool internal);
  void TagMacroAdd(CScriptBlock& b, bool internal);
  void TagMacroDel(CScriptBlock& b, bool internal);
  void TagReset(CScriptBlock& b, bool internal);
  void TagIf(CScriptBlock& b, bool internal);
  void TagGoto(CScriptBlock& b, bool internal);
  void TagVar(CScriptBlock& b, bool internal);
  void JumpTarget(const CScriptBlock& b);

  IEngineCore& m_core;
  std::function<void()> m_reset;
};

} // namespace orvanta
