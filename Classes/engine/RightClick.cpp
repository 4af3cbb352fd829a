// The right-click routine: a script file called over a waiting caret by
// role 1 (or exec command=rclick), left by role 2 through its label
// "leave", and ended by its own return at depth 0.
#include "engine/Orvanta.h"

namespace orvanta {

// Entering or leaving happens at most once per frame: the key that did it
// stays triggered for the whole frame, and would otherwise leave the
// routine it just entered, or leave it again at every wait.
bool COrvanta::RightClickStep() {
  if (m_rclickActive) {
    if (m_rclickServed || !(m_keyConfig.IsRoleTriggered(kRoleRClickLeave) || m_rclickRequest)) return false;
    m_rclickRequest = 0;
    m_rclickServed = true;
    LeaveRightClick();
    return true;
  }
  if (!((m_rclickEnabled && !m_rclickServed && m_keyConfig.IsRoleTriggered(kRoleRClick)) || m_rclickRequest))
    return false;
  m_rclickRequest = 0;
  if (m_caret.file == m_rclickFile || Call(m_rclickFile, "")) return false;
  m_rclickActive = 1;
  m_rclickDepth = 0;
  m_rclickServed = true;
  return true;
}

// Back out of the calls made inside the routine, then on to "leave". The
// stored depth may disagree with the stack (a loaded slot, Lua): an empty
// stack ends the unwinding whatever the depth says.
void COrvanta::LeaveRightClick() {
  while (m_rclickDepth > 0) {
    if (m_callStack.empty()) {
      m_rclickDepth = 0;
      break;
    }
    Return();
  }
  Jump(m_rclickFile, "leave");
}

} // namespace orvanta
