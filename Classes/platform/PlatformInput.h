// The keyboard and mouse as the platform layer sees them, by Windows
// virtual-key code (1 left button, 2 right, 4 middle, 5 and 6 the extra
// buttons, 8 Backspace, 13 Enter, ...). The layer keeps its own table of
// keys that are physically down, filled from window events (or from a
// scripted input file in tests) and cleared when the window loses focus.
#pragma once

namespace orvanta {

class IPlatformInput {
public:
  virtual ~IPlatformInput() = default;
  // Whether the key is physically down now.
  virtual bool IsDown(int vk) const = 0;
  // Cursor position in client-area pixels; false when the cursor is
  // outside the window or its position is unknown.
  virtual bool GetCursor(int& x, int& y) const = 0;
  // Whether the main window has the keyboard focus.
  virtual bool HasFocus() const = 0;
  // Moves the cursor to a client-area position.
  virtual void WarpCursor(int x, int y) = 0;
  // Whether the left and right mouse buttons are swapped by the user.
  virtual bool ButtonsSwapped() const { return false; }
};

// The process's platform input; the platform layer installs it when the
// main window is created. Never null: before that it is an input with
// nothing down and no focus.
IPlatformInput& GetPlatformInput();
void SetPlatformInput(IPlatformInput* input); // null restores the empty one

} // namespace orvanta
