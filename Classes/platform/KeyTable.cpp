/*
 * Maps SDL scancodes, keycodes and mouse buttons to the engine's virtual key codes. Letters,
 * digits, function keys and keypad digits are computed from their runs; every other key is looked
 * up in kTable, where modifiers also carry a generic code. A key that matches nothing gives a
 * default VirtualKey.
 */
#include "platform/KeyTable.h"

#include <SDL.h>

namespace orvanta {

namespace {

// One row: the SDL scancode, the code it gives, and the generic code a left or right modifier also
// stands for, 0 for none.
struct Entry {
  SDL_Scancode scancode;
  int code;
  int generic;
};

// Keys outside the runs of letters, digits and function keys.
const Entry kTable[] = {
    {SDL_SCANCODE_RETURN, 13, 0}, {SDL_SCANCODE_ESCAPE, 27, 0}, {SDL_SCANCODE_BACKSPACE, 8, 0},
    {SDL_SCANCODE_TAB, 9, 0}, {SDL_SCANCODE_SPACE, 32, 0},
    // OEM keys, named by their US-layout characters.
    {SDL_SCANCODE_SEMICOLON, 186, 0}, {SDL_SCANCODE_EQUALS, 187, 0}, {SDL_SCANCODE_COMMA, 188, 0},
    {SDL_SCANCODE_MINUS, 189, 0}, {SDL_SCANCODE_PERIOD, 190, 0}, {SDL_SCANCODE_SLASH, 191, 0},
    {SDL_SCANCODE_GRAVE, 192, 0}, {SDL_SCANCODE_LEFTBRACKET, 219, 0}, {SDL_SCANCODE_BACKSLASH, 220, 0},
    {SDL_SCANCODE_NONUSHASH, 220, 0}, {SDL_SCANCODE_RIGHTBRACKET, 221, 0},
    {SDL_SCANCODE_APOSTROPHE, 222, 0}, {SDL_SCANCODE_NONUSBACKSLASH, 226, 0},
    // Japanese keys: ro, yen, kana, henkan, muhenkan.
    {SDL_SCANCODE_INTERNATIONAL1, 226, 0}, {SDL_SCANCODE_INTERNATIONAL3, 220, 0},
    {SDL_SCANCODE_INTERNATIONAL2, 21, 0}, {SDL_SCANCODE_INTERNATIONAL4, 28, 0},
    {SDL_SCANCODE_INTERNATIONAL5, 29, 0}, {SDL_SCANCODE_LANG1, 21, 0}, {SDL_SCANCODE_LANG2, 25, 0},
    {SDL_SCANCODE_CAPSLOCK, 20, 0}, {SDL_SCANCODE_PRINTSCREEN, 44, 0}, {SDL_SCANCODE_SCROLLLOCK, 145, 0},
    {SDL_SCANCODE_PAUSE, 19, 0}, {SDL_SCANCODE_INSERT, 45, 0}, {SDL_SCANCODE_HOME, 36, 0},
    {SDL_SCANCODE_PAGEUP, 33, 0}, {SDL_SCANCODE_DELETE, 46, 0}, {SDL_SCANCODE_END, 35, 0},
    {SDL_SCANCODE_PAGEDOWN, 34, 0}, {SDL_SCANCODE_RIGHT, 39, 0}, {SDL_SCANCODE_LEFT, 37, 0},
    {SDL_SCANCODE_DOWN, 40, 0}, {SDL_SCANCODE_UP, 38, 0}, {SDL_SCANCODE_APPLICATION, 93, 0},
    {SDL_SCANCODE_MENU, 93, 0},
    // Keypad.
    {SDL_SCANCODE_NUMLOCKCLEAR, 144, 0}, {SDL_SCANCODE_KP_DIVIDE, 111, 0},
    {SDL_SCANCODE_KP_MULTIPLY, 106, 0}, {SDL_SCANCODE_KP_MINUS, 109, 0}, {SDL_SCANCODE_KP_PLUS, 107, 0},
    {SDL_SCANCODE_KP_ENTER, 13, 0}, {SDL_SCANCODE_KP_0, 96, 0}, {SDL_SCANCODE_KP_PERIOD, 110, 0},
    {SDL_SCANCODE_KP_COMMA, 108, 0}, {SDL_SCANCODE_KP_EQUALS, 146, 0},
    // Modifiers: the left or right code, and the generic one.
    {SDL_SCANCODE_LSHIFT, 160, 16}, {SDL_SCANCODE_RSHIFT, 161, 16},
    {SDL_SCANCODE_LCTRL, 162, 17}, {SDL_SCANCODE_RCTRL, 163, 17},
    {SDL_SCANCODE_LALT, 164, 18}, {SDL_SCANCODE_RALT, 165, 18},
    {SDL_SCANCODE_LGUI, 91, 0}, {SDL_SCANCODE_RGUI, 92, 0},
    // Media and browser keys.
    {SDL_SCANCODE_MUTE, 173, 0}, {SDL_SCANCODE_VOLUMEDOWN, 174, 0}, {SDL_SCANCODE_VOLUMEUP, 175, 0},
    {SDL_SCANCODE_AUDIONEXT, 176, 0}, {SDL_SCANCODE_AUDIOPREV, 177, 0}, {SDL_SCANCODE_AUDIOSTOP, 178, 0},
    {SDL_SCANCODE_AUDIOPLAY, 179, 0}, {SDL_SCANCODE_AUDIOMUTE, 173, 0}, {SDL_SCANCODE_SLEEP, 95, 0},
    {SDL_SCANCODE_AC_BACK, 166, 0}, {SDL_SCANCODE_AC_FORWARD, 167, 0}, {SDL_SCANCODE_AC_REFRESH, 168, 0},
    {SDL_SCANCODE_AC_STOP, 169, 0}, {SDL_SCANCODE_AC_SEARCH, 170, 0}, {SDL_SCANCODE_AC_BOOKMARKS, 171, 0},
    {SDL_SCANCODE_AC_HOME, 172, 0}, {SDL_SCANCODE_MAIL, 180, 0}, {SDL_SCANCODE_MEDIASELECT, 181, 0},
};

} // namespace

VirtualKey VirtualKeyFromSdl(int scancode, int keycode) {
  // Letters come from the keycode first, so they follow the active layout; the scancode decides
  // only when the keycode is no letter. Example: SDLK_q gives 'A' + 16, which is 'Q'.
  if (keycode >= SDLK_a && keycode <= SDLK_z) return {'A' + (keycode - SDLK_a), 0};
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return {'A' + (scancode - SDL_SCANCODE_A), 0};
  // Scancodes for 1 to 9 are consecutive with 0 after them, so 0 is matched on its own.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return {'1' + (scancode - SDL_SCANCODE_1), 0};
  if (scancode == SDL_SCANCODE_0) return {'0', 0};
  // F1 to F12 give 112 to 123 and F13 to F24 give 124 to 135; F5 gives 112 + 4 = 116.
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return {112 + (scancode - SDL_SCANCODE_F1), 0};
  if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) return {124 + (scancode - SDL_SCANCODE_F13), 0};
  // Keypad 1 to 9 give 97 to 105; keypad 0 is in kTable as 96.
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) return {97 + (scancode - SDL_SCANCODE_KP_1), 0};
  // The first matching row wins; several scancodes share one code, as Return and keypad Enter both
  // give 13.
  for (const Entry& e : kTable)
    if (e.scancode == scancode) return {e.code, e.generic};
  return {};
}

int VirtualKeyFromButton(int button) {
  // Any button SDL numbers other than these five gives 0.
  switch (button) {
  case SDL_BUTTON_LEFT: return 1;
  case SDL_BUTTON_RIGHT: return 2;
  case SDL_BUTTON_MIDDLE: return 4;
  case SDL_BUTTON_X1: return 5;
  case SDL_BUTTON_X2: return 6;
  default: return 0;
  }
}

} // namespace orvanta
