// SDL keys and mouse buttons as Windows virtual-key codes.
#pragma once

namespace orvanta {

struct VirtualKey {
  int code = 0;    // 0: the key has no virtual-key code
  int generic = 0; // 16, 17 or 18 for a left or right Shift, Ctrl or Alt
};

// A key by its SDL scancode (its place on the keyboard). Letters follow the
// SDL keycode instead, so that they keep their names on any layout.
VirtualKey VirtualKeyFromSdl(int scancode, int keycode);

// An SDL mouse button (1 left, 2 middle, 3 right, 4 and 5 the extra ones)
// as 1, 4, 2, 5 or 6; 0 for any other.
int VirtualKeyFromButton(int button);

} // namespace orvanta
