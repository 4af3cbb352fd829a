// The platform's own table of keys physically down, with the cursor and
// the focus: fed by window events or by scripted input, read by the
// engine's input object through IPlatformInput.
#pragma once

#include "platform/Messages.h"
#include "platform/PlatformInput.h"

#include <array>

namespace orvanta {

class CPlatformInputState : public IPlatformInput {
public:
  // IPlatformInput. The generic 16, 17 and 18 are down while either of
  // their left and right keys is.
  bool IsDown(int vk) const override;
  bool GetCursor(int& x, int& y) const override;
  bool HasFocus() const override { return m_focus; }
  // Records the position and moves the real pointer when a window is set.
  void WarpCursor(int x, int y) override;

  // Codes outside 0 to 255 are ignored.
  void SetKey(int vk, bool down);
  void SetCursor(int x, int y);
  void ClearCursor() { m_cursorKnown = false; }
  // Losing the focus releases every key.
  void SetFocus(bool focus);
  // The window whose pointer WarpCursor moves; 0 for none.
  void SetWarpWindow(WindowHandle window) { m_warpWindow = window; }

private:
  std::array<bool, 256> m_down{};
  bool m_cursorKnown = false;
  int m_x = 0, m_y = 0;
  bool m_focus = false;
  WindowHandle m_warpWindow = 0;
};

// The process's table, the one window events feed.
CPlatformInputState& PlatformInputState();

} // namespace orvanta
