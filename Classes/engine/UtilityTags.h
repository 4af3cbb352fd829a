// The utility family: debugging aids, window and shell requests, native
// calls. Tags: lua, statusbar, direction, vibrate (they do nothing here),
// caption, openbrowser, debugprint, debug, debugreload, callnative.
#pragma once

#include "engine/EngineCore.h"

#include <string>

namespace orvanta {

class CUtilityTags {
public:
  // What a save slot keeps.
  struct CState {
    std::string caption;   // the window title the script asked for
  };

  explicit CUtilityTags(IEngineCore& core);
  CUtilityTags(const CUtilityTags&) = delete;
  CUtilityTags& operator=(const CUtilityTags&) = delete;

  const std::string& Caption() const { return m_state.caption; }
  CState& State() { return m_state; }
  const CState& State() const { return m_state; }

private:
  void TagNothing(CScriptBlock& b, bool internal);
  void TagCaption(CScriptBlock& b, bool internal);
  void TagOpenBrowser(CScriptBlock& b, bool internal);
  void TagDebugPrint(CScriptBlock& b, bool internal);
  void TagDebug(CScriptBlock& b, bool internal);
  void TagDebugReload(CScriptBlock& b, bool internal);
  void TagCallNative(CScriptBlock& b, bool internal);

  IEngineCore& m_core;
  CState m_state;
};

} // namespace orvanta
