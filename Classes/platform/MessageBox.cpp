/*
 * Reports a message on standard error first, then, unless the process is headless, in an SDL
 * message box whose icon is chosen from the flags.
 */
#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>

namespace orvanta {

namespace {
bool g_headless = false;
}

void SetMessageBoxHeadless(bool headless) { g_headless = headless; }

void ShowMessageBox(const std::string& caption, const std::string& text, unsigned flags) {
  std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
  std::fflush(stderr);
  // Headless runs stop here, so nothing waits for a click.
  if (g_headless) return;
  Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
  // Only bits 4 to 7 of flags select the icon. 0x10 gives an error box and 0x30 a warning. Any
  // other value, 0x40 included, falls through to information.
  if ((flags & 0xF0) == MB_ICONERROR) kind = SDL_MESSAGEBOX_ERROR;
  else if ((flags & 0xF0) == MB_ICONWARNING) kind = SDL_MESSAGEBOX_WARNING;
  // Fails quietly when there is no display; standard error already has it.
  SDL_ShowSimpleMessageBox(kind, caption.c_str(), text.c_str(), nullptr);
}

} // namespace orvanta
