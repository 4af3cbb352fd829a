/*
 * Keeps the process's key, cursor and focus state. The setters record events, and the
 * IPlatformInput readers answer from that record. The generic modifier codes are derived from
 * their left and right keys.
 */
#include "platform/InputState.h"

#include "platform/NativeWindow.h"

namespace orvanta {

namespace {

// Left and right codes behind each generic modifier.
bool EitherDown(const std::array<bool, 256>& down, int left) { return down[left] || down[left + 1]; }

} // namespace

bool CPlatformInputState::IsDown(int vk) const {
  if (vk < 0 || vk > 255) return false;
  if (m_down[vk]) return true;
  switch (vk) {
  // 16 comes from 160 and 161, 17 from 162 and 163, 18 from 164 and 165, the codes KeyTable gives
  // the left and right modifiers.
  case 16: return EitherDown(m_down, 160);
  case 17: return EitherDown(m_down, 162);
  case 18: return EitherDown(m_down, 164);
  default: return false;
  }
}

bool CPlatformInputState::GetCursor(int& x, int& y) const {
  // x and y are left untouched until a position has been recorded.
  if (!m_cursorKnown) return false;
  x = m_x;
  y = m_y;
  return true;
}

void CPlatformInputState::WarpCursor(int x, int y) {
  SetCursor(x, y);
  if (m_warpWindow) WarpNativePointer(m_warpWindow, x, y);
}

void CPlatformInputState::SetKey(int vk, bool down) {
  if (vk >= 0 && vk <= 255) m_down[vk] = down;
}

void CPlatformInputState::SetCursor(int x, int y) {
  m_cursorKnown = true;
  m_x = x;
  m_y = y;
}

void CPlatformInputState::SetFocus(bool focus) {
  m_focus = focus;
  if (!focus) m_down.fill(false);
}

CPlatformInputState& PlatformInputState() {
  static CPlatformInputState state;
  return state;
}

} // namespace orvanta
