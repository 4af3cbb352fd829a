// The right-click routine: entered over a waiting caret, left through its
// label "leave", ended by its own return at depth 0.
#include "engine/InputTags.h"

namespace orvanta {

// Entering or leaving happens at most once per frame: the key that did it
// stays triggered for the whole frame, and would otherwise leave the
// routine it just entered, or leave it again at every wait.
bool CInputTags::RightClickStep() {
  COrvantaKeyConfig& keys = m_core.KeyConfig();
  if (m_state.rclickActive) {
    if (m_rclickServed || !(keys.IsRoleTriggered(kRoleRClickLeave) || m_rclickRequest)) return false;
    m_rclickRequest = 0;
    m_rclickServed = true;
    LeaveRightClick();
    return true;
  }
  if (!((m_state.rclickEnabled && !m_rclickServed && keys.IsRoleTriggered(kRoleRClick)) || m_rclickRequest))
    return false;
  m_rclickRequest = 0;
  if (m_core.Caret().file == m_state.rclickFile || m_core.Call(m_state.rclickFile, "")) return false;
  m_state.rclickActive = 1;
  m_state.rclickDepth = 0;
  m_rclickServed = true;
  return true;
}

void CInputTags::OnReturn() {
  if (!m_state.rclickActive) return;
  if (m_state.rclickDepth > 0) {
    --m_state.rclickDepth;
  } else {
    m_state.rclickActive = 0;
    if (m_rclickEnd) m_rclickEnd();
  }
}

// Back out of the calls made inside the routine, then on to "leave". The
// stored depth may disagree with the stack (a loaded slot, Lua): an empty
// stack ends the unwinding whatever the depth says.
void CInputTags::LeaveRightClick() {
  while (m_state.rclickDepth > 0) {
    if (m_core.CallStack().empty()) {
      m_state.rclickDepth = 0;
      break;
    }
    m_core.Return();
  }
  m_core.Jump(m_state.rclickFile, "leave");
}

} // namespace orvanta
