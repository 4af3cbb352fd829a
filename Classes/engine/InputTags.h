// The input family: the player's key configuration, the mouse pointer and
// the right-click routine. Tags: keyconfig, mouse, rclick.
//
// The right-click routine is a script file called over a waiting caret by
// role 1 (or exec command=rclick), left by role 2 through its label
// "leave", and ended by its own return at depth 0.
#pragma once

#include "engine/EngineCore.h"

#include <functional>
#include <string>

namespace orvanta {

class CInputTags {
public:
  // What a save slot keeps.
  struct CState {
    uint8_t rclickEnabled = 0, rclickActive = 0;
    int32_t rclickDepth = 0;             // calls made inside the routine
    std::string rclickFile = "rclick.iet";
  };

  explicit CInputTags(IEngineCore& core);
  CInputTags(const CInputTags&) = delete;
  CInputTags& operator=(const CInputTags&) = delete;

  // Start values (engine restart).
  void Reset();
  // A new frame: the routine may be entered or left again.
  void NewFrame() { m_rclickServed = false; }

  // The right-click step of the wait checks; true when it moved the caret.
  bool RightClickStep();
  // exec command=rclick: the next wait checks enter (or leave) the routine.
  void RequestRightClick() { m_rclickRequest = 1; }
  // A call made (or a handler entered) inside the routine.
  void OnCall() {
    if (m_state.rclickActive) ++m_state.rclickDepth;
  }
  // A return: inside the routine's own calls one level less, at depth 0 the
  // routine ends.
  void OnReturn();

  bool IsRightClickActive() const { return m_state.rclickActive; }
  bool IsRightClickEnabled() const { return m_state.rclickEnabled; }
  int32_t RightClickDepth() const { return m_state.rclickDepth; }
  void SetRightClickDepth(int32_t depth) { m_state.rclickDepth = depth; }
  const std::string& RightClickFile() const { return m_state.rclickFile; }

  CState& State() { return m_state; }
  const CState& State() const { return m_state; }

  // Called when the routine has returned (save data writes the globals).
  void SetRightClickEndHook(std::function<void()> hook) { m_rclickEnd = std::move(hook); }

private:
  void TagKeyConfig(CScriptBlock& b, bool internal);
  void TagMouse(CScriptBlock& b, bool internal);
  void TagRClick(CScriptBlock& b, bool internal);
  void LeaveRightClick();

  IEngineCore& m_core;
  CState m_state;
  bool m_rclickServed = false;           // entered or left in this frame
  uint8_t m_rclickRequest = 0;
  std::function<void()> m_rclickEnd;
};

} // namespace orvanta
