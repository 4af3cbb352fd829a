// SDL events as window messages, and the queue of posted messages. Posted
// messages come first, as on Windows; they are kept here rather than as SDL
// user events, which SDL holds back until the next polling loop when they
// are pushed during one.
#include "platform/Messages.h"

#include "platform/InputState.h"
#include "platform/KeyTable.h"
#include "platform/NativeWindow.h"
#include "util/Charset.h"

#include <SDL.h>

#include <deque>
#include <map>

namespace orvanta {

namespace {

std::deque<Message> g_posted;
// The input method's composition as last reported; WM_IME_COMPOSITION
// points to it.
std::string g_composition;

// A WM_SIZING in flight: its handler may change the proposed rectangle,
// which the next read of the queue applies to the window.
struct PendingSizing {
  bool pending = false;
  WindowHandle window = 0;
  uint32_t style = 0;
  SizingRects rects;
  WindowRect proposed;
};
PendingSizing g_sizing;

// Client rectangles as last seen, to tell which border a resize moved.
std::map<WindowHandle, WindowRect> g_known;

uint32_t StyleOf(SDL_Window* w) {
  Uint32 f = SDL_GetWindowFlags(w);
  if (f & SDL_WINDOW_BORDERLESS) return WS_POPUP;
  return WS_CAPTION | ((f & SDL_WINDOW_RESIZABLE) ? uint32_t{WS_THICKFRAME} : 0u);
}

WindowRect ClientRect(SDL_Window* w) {
  int x = 0, y = 0, cw = 0, ch = 0;
  SDL_GetWindowPosition(w, &x, &y);
  SDL_GetWindowSize(w, &cw, &ch);
  return {x, y, x + cw, y + ch};
}

WindowRect Outer(const WindowRect& client, uint32_t style) {
  int fw = 0, fh = 0;
  GetFrameSize(style, fw, fh);
  return {client.left, client.top, client.right + fw, client.bottom + fh};
}

void ApplySizing() {
  if (!g_sizing.pending) return;
  g_sizing.pending = false;
  SDL_Window* w = SDL_GetWindowFromID(g_sizing.window);
  const WindowRect& to = g_sizing.rects.to;
  if (!w || to == g_sizing.proposed) return;
  int fw = 0, fh = 0;
  GetFrameSize(g_sizing.style, fw, fh);
  int cw = to.right - to.left - fw, ch = to.bottom - to.top - fh;
  if (cw < 1 || ch < 1) return;
  SDL_SetWindowSize(w, cw, ch);
  if (to.left != g_sizing.proposed.left || to.top != g_sizing.proposed.top)
    SDL_SetWindowPosition(w, to.left, to.top);
  g_known[g_sizing.window] = ClientRect(w);
}

// A resize by the user: WM_SIZING with the border guessed from what changed
// (the window system does not say which border was dragged).
bool Sizing(SDL_Window* w, WindowHandle id, Message& out) {
  WindowRect now = ClientRect(w);
  auto it = g_known.find(id);
  if (it == g_known.end()) {
    g_known[id] = now;
    return false;
  }
  WindowRect before = it->second;
  it->second = now;
  bool wide = now.right - now.left != before.right - before.left;
  bool tall = now.bottom - now.top != before.bottom - before.top;
  if (!wide && !tall) return false;
  g_sizing.pending = true;
  g_sizing.window = id;
  g_sizing.style = StyleOf(w);
  g_sizing.rects = {Outer(before, g_sizing.style), Outer(now, g_sizing.style)};
  g_sizing.proposed = g_sizing.rects.to;
  out = {id, WM_SIZING, wide && tall ? WMSZ_BOTTOMRIGHT : wide ? WMSZ_RIGHT : WMSZ_BOTTOM,
         reinterpret_cast<intptr_t>(&g_sizing.rects)};
  return true;
}

// SDL reports a resize by the user as SIZE_CHANGED with RESIZED queued right
// behind it, the window already at its new size; a size set by the program
// comes as SIZE_CHANGED alone.
bool ResizedFollows(WindowHandle id) {
  SDL_Event events[16];
  int n = SDL_PeepEvents(events, 16, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  for (int i = 0; i < n; i++)
    if (events[i].window.windowID == id && events[i].window.event == SDL_WINDOWEVENT_RESIZED) return true;
  return false;
}

bool WindowEvent(const SDL_WindowEvent& e, Message& out) {
  SDL_Window* w = SDL_GetWindowFromID(e.windowID);
  if (!w) return false;
  CPlatformInputState& input = PlatformInputState();
  switch (e.event) {
  case SDL_WINDOWEVENT_CLOSE:
    out = {e.windowID, WM_CLOSE, 0, 0};
    return true;
  case SDL_WINDOWEVENT_FOCUS_GAINED:
    input.SetFocus(true);
    out = {e.windowID, WM_SETFOCUS, 0, 0};
    return true;
  case SDL_WINDOWEVENT_FOCUS_LOST:
    if (IsHeadless()) return false;
    input.SetFocus(false);
    out = {e.windowID, WM_KILLFOCUS, 0, 0};
    return true;
  case SDL_WINDOWEVENT_LEAVE:
    if (!IsHeadless()) input.ClearCursor();
    return false;
  case SDL_WINDOWEVENT_SHOWN:
    g_known[e.windowID] = ClientRect(w);
    return false;
  case SDL_WINDOWEVENT_RESIZED:
    return Sizing(w, e.windowID, out);
  case SDL_WINDOWEVENT_MAXIMIZED: {
    int cw = 0, ch = 0;
    SDL_GetWindowSize(w, &cw, &ch);
    out = {e.windowID, WM_SIZE, SIZE_MAXIMIZED, MakeLParam(cw, ch)};
    return true;
  }
  case SDL_WINDOWEVENT_SIZE_CHANGED:
    if (SDL_GetWindowFlags(w) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return false;
    // The size before a drag stays known until RESIZED tells the border.
    if (!ResizedFollows(e.windowID)) g_known[e.windowID] = ClientRect(w);
    out = {e.windowID, WM_SIZE, SIZE_RESTORED, MakeLParam(e.data1, e.data2)};
    return true;
  default:
    return false;
  }
}

bool KeyEvent(const SDL_KeyboardEvent& e, Message& out) {
  VirtualKey vk = VirtualKeyFromSdl(e.keysym.scancode, e.keysym.sym);
  if (!vk.code) return false;
  bool down = e.type == SDL_KEYDOWN;
  CPlatformInputState& input = PlatformInputState();
  input.SetKey(vk.code, down);
  // Alt held (or Alt itself) makes a system key, as Alt+F4 and Alt+Enter are.
  bool alt = (e.keysym.mod & KMOD_ALT) || vk.generic == 18;
  uint32_t id = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  intptr_t lparam = 1 | (alt ? 1 << 29 : 0) | (e.repeat ? 1 << 30 : 0);
  out = {e.windowID, id, static_cast<uintptr_t>(vk.generic ? vk.generic : vk.code), lparam};
  if (id == WM_KEYDOWN) PostKeyChar(e.windowID, vk.code);
  return true;
}

bool ButtonEvent(const SDL_MouseButtonEvent& e, Message& out) {
  if (e.which == SDL_TOUCH_MOUSEID) return false;
  int vk = VirtualKeyFromButton(e.button);
  if (!vk) return false;
  bool down = e.type == SDL_MOUSEBUTTONDOWN;
  CPlatformInputState& input = PlatformInputState();
  input.SetKey(vk, down);
  input.SetCursor(e.x, e.y);
  uint32_t id;
  uintptr_t wparam = 0;
  switch (vk) {
  case 1: id = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
  case 2: id = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
  case 4: id = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
  default:
    id = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
    wparam = static_cast<uintptr_t>(vk - 4) << 16;
    break;
  }
  out = {e.windowID, id, wparam, MakeLParam(e.x, e.y)};
  return true;
}

bool Translate(const SDL_Event& e, Message& out) {
  switch (e.type) {
  case SDL_QUIT:
    // Closing from outside (also SIGINT and SIGTERM) closes the main window.
    if (!MainNativeWindow()) return false;
    out = {MainNativeWindow(), WM_CLOSE, 0, 0};
    return true;
  case SDL_WINDOWEVENT:
    return WindowEvent(e.window, out);
  case SDL_KEYDOWN:
  case SDL_KEYUP:
    return KeyEvent(e.key, out);
  case SDL_MOUSEMOTION:
    if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
    PlatformInputState().SetCursor(e.motion.x, e.motion.y);
    out = {e.motion.windowID, WM_MOUSEMOVE, 0, MakeLParam(e.motion.x, e.motion.y)};
    return true;
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP:
    return ButtonEvent(e.button, out);
  case SDL_MOUSEWHEEL: {
    if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) return false;
    int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
    int x = 0, y = 0;
    PlatformInputState().GetCursor(x, y);
    out = {e.wheel.windowID, WM_MOUSEWHEEL, MakeWheelWParam(notches * 120), MakeLParam(x, y)};
    return true;
  }
  case SDL_TEXTINPUT:
    PostText(e.text.windowID, e.text.text);
    return false;
  case SDL_TEXTEDITING:
    g_composition = e.edit.text;
    out = {e.edit.windowID, WM_IME_COMPOSITION, reinterpret_cast<uintptr_t>(&g_composition), GCS_COMPSTR};
    return true;
  default:
    return false;
  }
}

} // namespace

void PostMessage(WindowHandle window, uint32_t id, uintptr_t wparam, intptr_t lparam) {
  g_posted.push_back({window, id, wparam, lparam});
}

void PostText(WindowHandle window, std::string_view utf8) {
  for (char16_t c : Utf8ToUtf16(utf8)) PostMessage(window, WM_CHAR, c, 0);
}

// Keys that type while text input is on, as Windows translates them.
void PostKeyChar(WindowHandle window, int vk) {
  if (IsNativeTextInputOn() && (vk == 8 || vk == 13)) PostMessage(window, WM_CHAR, static_cast<uintptr_t>(vk), 0);
}

void PostQuitMessage(int code) { PostMessage(0, WM_QUIT, static_cast<uintptr_t>(code), 0); }

bool PeekMessage(Message& out) {
  ApplySizing();
  SDL_Event e;
  for (;;) {
    if (!g_posted.empty()) {
      out = g_posted.front();
      g_posted.pop_front();
      return true;
    }
    if (!SDL_WasInit(SDL_INIT_EVENTS) || !SDL_PollEvent(&e)) return false;
    if (Translate(e, out)) return true;
  }
}

} // namespace orvanta
