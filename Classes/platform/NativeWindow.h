// Native top-level windows. The engine keeps Win32 window styles; here a
// pop-up style is a borderless window and a sizing border a resizable one.
// Sizes are client sizes, positions outer ones.
#pragma once

#include "platform/Messages.h"

#include <cstdint>
#include <string>

namespace orvanta {

enum : uint32_t {
  WS_POPUP = 0x80000000,
  WS_CLIPCHILDREN = 0x02000000,
  WS_CAPTION = 0x00C00000,
  WS_SYSMENU = 0x00080000,
  WS_THICKFRAME = 0x00040000,
  WS_MINIMIZEBOX = 0x00020000,
  WS_MAXIMIZEBOX = 0x00010000,
  WS_OVERLAPPEDWINDOW = 0x00CF0000,
};

enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1 };

// Starts the window system. Headless runs use SDL's dummy video and audio
// drivers: nothing is shown, the desktop is 1920 x 1080 and the window
// always has the focus. True on failure, with the reason in error.
bool InitWindowSystem(bool headless, std::string& error);
void QuitWindowSystem();
bool IsHeadless();

void GetDesktopSize(int& width, int& height);
// What the window manager adds around the client area for a style: none
// for a pop-up, else the borders last measured on a framed window (0 until
// one has been shown decorated).
void GetFrameSize(uint32_t style, int& width, int& height);

// A hidden window; 0 on failure. The first window created is the main
// one: a request to quit the process closes it.
WindowHandle CreateNativeWindow(const std::string& title, int x, int y, int clientWidth, int clientHeight,
                                uint32_t style);
void DestroyNativeWindow(WindowHandle window);
WindowHandle MainNativeWindow();
void ShowNativeWindow(WindowHandle window, bool show);
// Applies a style, client size and position.
void PlaceNativeWindow(WindowHandle window, int x, int y, int clientWidth, int clientHeight, uint32_t style);
// Full screen is a borderless, desktop-sized window (through the window
// manager); the display mode stays. Leaving it, the caller places the
// window again.
void SetNativeFullscreen(WindowHandle window, bool on);
void SetNativeWindowTitle(WindowHandle window, const std::string& title);
// True when the window does not exist.
bool GetNativeClientSize(WindowHandle window, int& width, int& height);
// Moves the pointer to a client-area position.
void WarpNativePointer(WindowHandle window, int x, int y);

// Text input, on while a text widget has the keyboard: typed text comes as
// WM_CHAR, the input method's composition as WM_IME_COMPOSITION, and
// Backspace and Enter also as the characters 8 and 13. The rectangle
// (client pixels) is the caret, where the input method shows its window.
void StartNativeTextInput(int x, int y, int width, int height);
// The caret moved.
void SetNativeTextInputRect(int x, int y, int width, int height);
void StopNativeTextInput();
bool IsNativeTextInputOn();

} // namespace orvanta
