// Window messages. The engine keeps the Win32 message numbers; the platform
// layer translates window-system events into them and queues the messages
// the engine posts. Posted messages are taken before window-system events.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvanta {

// A native window: a positive id; 0 is none.
using WindowHandle = uint32_t;

enum : uint32_t {
  WM_DESTROY = 0x0002,
  WM_SIZE = 0x0005,
  WM_SETFOCUS = 0x0007,
  WM_KILLFOCUS = 0x0008,
  WM_CLOSE = 0x0010,
  WM_QUIT = 0x0012,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102, // wParam: a UTF-16 code unit
  WM_IME_COMPOSITION = 0x010F, // wParam: const std::string* (UTF-8); lParam: GCS_* flags
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_MOUSEWHEEL = 0x020A,
  WM_XBUTTONDOWN = 0x020B,
  WM_XBUTTONUP = 0x020C,
  WM_SIZING = 0x0214,
};

// WM_IME_COMPOSITION lParam: the text is the composition, or a result.
enum : uint32_t { GCS_COMPSTR = 0x0008, GCS_RESULTSTR = 0x0800 };

// WM_SIZE wParam.
enum : uint32_t { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };

// WM_SIZING wParam: the edge or corner being dragged.
enum : uint32_t {
  WMSZ_LEFT = 1, WMSZ_RIGHT = 2, WMSZ_TOP = 3, WMSZ_TOPLEFT = 4, WMSZ_TOPRIGHT = 5,
  WMSZ_BOTTOM = 6, WMSZ_BOTTOMLEFT = 7, WMSZ_BOTTOMRIGHT = 8,
};

struct WindowRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const WindowRect&) const = default;
};

// WM_SIZING lParam points to this: the outer rectangle before the drag
// and the one proposed, which the handler may change.
struct SizingRects {
  WindowRect from;
  WindowRect to;
};

struct Message {
  WindowHandle window = 0;
  uint32_t id = 0;
  uintptr_t wparam = 0;
  intptr_t lparam = 0;
};

// Two 16-bit halves, as mouse positions and sizes travel in lParam.
inline intptr_t MakeLParam(int lo, int hi) {
  return static_cast<intptr_t>(static_cast<uint32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
inline int LoWord(intptr_t v) { return static_cast<int16_t>(v & 0xFFFF); }
inline int HiWord(intptr_t v) { return static_cast<int16_t>((v >> 16) & 0xFFFF); }
// The wheel delta sits in the high half of wParam (+120 a notch away from
// the user).
inline uintptr_t MakeWheelWParam(int delta) { return static_cast<uintptr_t>((delta & 0xFFFF) << 16); }
inline int WheelDelta(uintptr_t w) { return static_cast<int16_t>((w >> 16) & 0xFFFF); }

// Queues a message behind the messages already posted.
void PostMessage(WindowHandle window, uint32_t id, uintptr_t wparam = 0, intptr_t lparam = 0);
// Queues WM_QUIT (wParam: the exit code) for no window.
void PostQuitMessage(int code);
// Queues text typed as WM_CHAR messages, one per UTF-16 code unit.
void PostText(WindowHandle window, std::string_view utf8);
// After a WM_KEYDOWN of vk: queues WM_CHAR 8 or 13 for Backspace or Enter
// while text input is on (NativeWindow.h).
void PostKeyChar(WindowHandle window, int vk);
// Takes the next message, reading the window system first; false when
// none is waiting. Events that mean nothing to the engine are dropped.
bool PeekMessage(Message& out);

} // namespace orvanta
