/*
 * Maps native windows onto SDL windows, addressed by SDL window id. Each call looks the id up
 * again, so an id with no window is ignored. Shared globals hold the headless flag, whether SDL
 * started, the main window, the last measured border size and the text-input flag.
 * InitWindowSystem must run before any window is made; it installs PlatformInputState as the
 * process's input. The first window created becomes the main one and the pointer-warp target, and
 * QuitWindowSystem undoes both.
 */
#include "platform/NativeWindow.h"

#include "platform/InputState.h"

#include <SDL.h>

#include <cstdlib>

namespace orvanta {

namespace {

bool g_headless = false;
bool g_started = false;
// The id of the first window created; 0 when there is none.
WindowHandle g_main = 0;
// Border sizes of the last decorated window measured, added by GetFrameSize for framed styles.
int g_frameWidth = 0, g_frameHeight = 0;

// Id 0 is never looked up and gives null.
SDL_Window* Find(WindowHandle window) { return window ? SDL_GetWindowFromID(window) : nullptr; }

// Measures the decoration of a framed window once the window manager has
// reported it.
void MeasureFrame(SDL_Window* w) {
  int top = 0, left = 0, bottom = 0, right = 0;
  // A report of all zeros leaves the earlier measurement in place, so an undecorated report does
  // not erase it.
  if (SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) == 0 && (top | left | bottom | right)) {
    g_frameWidth = left + right;
    g_frameHeight = top + bottom;
  }
}

} // namespace

bool InitWindowSystem(bool headless, std::string& error) {
  g_headless = headless;
  // Overwrite flag 0: a value already in the environment wins.
  setenv("SDL_VIDEO_X11_WMCLASS", "Orvanta", 0);
  // The window surface carries frames drawn in software: shared memory
  // with the X server, not a texture of a GL context.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (headless) {
    // Overwrite flag 1 forces the dummy drivers whatever the environment says.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return true;
  }
  g_started = true;
  CPlatformInputState& input = PlatformInputState();
  // A headless run reports the focus from the start, since no window manager will grant it.
  input.SetFocus(headless);
  // A headless pointer has to be somewhere: at the client origin.
  if (headless) input.SetCursor(0, 0);
  SetPlatformInput(&input);
  return false;
}

void QuitWindowSystem() {
  SetPlatformInput(nullptr);
  // The warp window is cleared before SDL shuts down, so the stale id is not kept.
  PlatformInputState().SetWarpWindow(0);
  if (g_started) SDL_Quit();
  g_started = false;
  g_main = 0;
}

bool IsHeadless() { return g_headless; }

void GetDesktopSize(int& width, int& height) {
  SDL_DisplayMode mode;
  // The same 1920 x 1080 also stands in when the display query fails.
  if (g_headless || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    width = 1920;
    height = 1080;
    return;
  }
  width = mode.w;
  height = mode.h;
}

void GetFrameSize(uint32_t style, int& width, int& height) {
  // Framed needs a caption bit and no pop-up bit. WS_OVERLAPPEDWINDOW contains WS_CAPTION, so it
  // is framed; WS_POPUP | WS_CAPTION is not.
  bool framed = !(style & WS_POPUP) && (style & WS_CAPTION);
  width = framed ? g_frameWidth : 0;
  height = framed ? g_frameHeight : 0;
}

WindowHandle CreateNativeWindow(const std::string& title, int x, int y, int clientWidth, int clientHeight,
                                uint32_t style) {
  // The window starts hidden; ShowNativeWindow reveals it and measures its borders.
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (style & WS_POPUP) flags |= SDL_WINDOW_BORDERLESS;
  if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
  SDL_Window* w = SDL_CreateWindow(title.c_str(), x, y, clientWidth, clientHeight, flags);
  if (!w) return 0;
  WindowHandle id = SDL_GetWindowID(w);
  if (!g_main) {
    g_main = id;
    // A headless main window gets no warp target.
    PlatformInputState().SetWarpWindow(g_headless ? 0 : id);
  }
  return id;
}

void DestroyNativeWindow(WindowHandle window) {
  if (SDL_Window* w = Find(window)) SDL_DestroyWindow(w);
  // This is compared even when no SDL window was found, so the main id is still released.
  if (window == g_main) {
    g_main = 0;
    PlatformInputState().SetWarpWindow(0);
  }
}

WindowHandle MainNativeWindow() { return g_main; }

void ShowNativeWindow(WindowHandle window, bool show) {
  SDL_Window* w = Find(window);
  if (!w) return;
  if (!show) {
    SDL_HideWindow(w);
    return;
  }
  SDL_ShowWindow(w);
  // Borders are measured only after showing a bordered window, when the window manager can have
  // decorated it.
  if (!(SDL_GetWindowFlags(w) & SDL_WINDOW_BORDERLESS)) MeasureFrame(w);
}

void PlaceNativeWindow(WindowHandle window, int x, int y, int clientWidth, int clientHeight, uint32_t style) {
  SDL_Window* w = Find(window);
  if (!w) return;
  // Style is applied before size and position, so the border is settled before the window is
  // placed.
  SDL_SetWindowBordered(w, (style & WS_POPUP) ? SDL_FALSE : SDL_TRUE);
  SDL_SetWindowResizable(w, (style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowSize(w, clientWidth, clientHeight);
  SDL_SetWindowPosition(w, x, y);
}

void SetNativeFullscreen(WindowHandle window, bool on) {
  SDL_Window* w = Find(window);
  if (!w) return;
  // A maximised window would report its maximisation again.
  if (on) SDL_RestoreWindow(w);
  // The window manager makes it borderless and desktop-sized without
  // unmapping it (which would lose the focus and replay held keys).
  SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SetNativeWindowTitle(WindowHandle window, const std::string& title) {
  if (SDL_Window* w = Find(window)) SDL_SetWindowTitle(w, title.c_str());
}

bool GetNativeClientSize(WindowHandle window, int& width, int& height) {
  SDL_Window* w = Find(window);
  // On failure width and height are left unchanged.
  if (!w) return true;
  SDL_GetWindowSize(w, &width, &height);
  return false;
}

void WarpNativePointer(WindowHandle window, int x, int y) {
  if (SDL_Window* w = Find(window)) SDL_WarpMouseInWindow(w, x, y);
}

namespace {
bool g_textInput = false;
} // namespace

void StartNativeTextInput(int x, int y, int width, int height) {
  g_textInput = true;
  // The caret rectangle is set before input starts, so the input method can place its window from
  // the first key.
  SetNativeTextInputRect(x, y, width, height);
  SDL_StartTextInput();
}

void SetNativeTextInputRect(int x, int y, int width, int height) {
  SDL_Rect caret{x, y, width, height};
  SDL_SetTextInputRect(&caret);
}

void StopNativeTextInput() {
  // Stopping is skipped when input was never started by StartNativeTextInput.
  if (!g_textInput) return;
  g_textInput = false;
  SDL_StopTextInput();
}

bool IsNativeTextInputOn() { return g_textInput; }

} // namespace orvanta
