/*
 * Checks the tables that turn SDL scancodes with their keycodes, and SDL mouse buttons, into
 * Windows virtual-key numbers. VirtualKeyFromSdl returns a code and a generic code, and among the
 * cases here the generic code is nonzero only for the left and right Shift, Ctrl and Alt keys.
 * Letters follow the layout's keycode when it names a letter, while every other key here goes by
 * its position. Keys with no counterpart come back as 0.
 */
#include "platform/KeyTable.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace orvanta;

namespace {

// SDL_SCANCODE_TO_KEYCODE only marks the scancode as a keycode, so it names no layout character
// and the lookup has to go by the scancode.
VirtualKey Key(SDL_Scancode s) { return VirtualKeyFromSdl(s, SDL_SCANCODE_TO_KEYCODE(s)); }

} // namespace

TEST(KeyTable, RunsOfLettersDigitsFunctionKeysAndKeypadDigits) {
  for (int i = 0; i < 26; ++i) {
    EXPECT_EQ(Key(SDL_Scancode(SDL_SCANCODE_A + i)).code, 'A' + i);
    // A letter follows its layout's name, wherever it sits.
    EXPECT_EQ(VirtualKeyFromSdl(SDL_SCANCODE_Q, SDLK_a + i).code, 'A' + i);
  }
  for (int i = 1; i <= 9; ++i) {
    EXPECT_EQ(Key(SDL_Scancode(SDL_SCANCODE_1 + i - 1)).code, '0' + i);
    // Keypad digits run from 96 for keypad 0 up to 105 for keypad 9, unlike the top-row digits,
    // which use the ASCII digit itself.
    EXPECT_EQ(Key(SDL_Scancode(SDL_SCANCODE_KP_1 + i - 1)).code, 96 + i);
  }
  EXPECT_EQ(Key(SDL_SCANCODE_0).code, '0');
  EXPECT_EQ(Key(SDL_SCANCODE_KP_0).code, 96);
  for (int i = 0; i < 12; ++i) {
    // F1 to F12 map to 112 through 123, and F13 to F24 go on from 124 to 135.
    EXPECT_EQ(Key(SDL_Scancode(SDL_SCANCODE_F1 + i)).code, 112 + i);
    EXPECT_EQ(Key(SDL_Scancode(SDL_SCANCODE_F13 + i)).code, 124 + i);
  }
}

// Each row holds a scancode, its expected code and its expected generic code; Keypad Enter shares
// 13 with Return, so the two cannot be told apart by code.
TEST(KeyTable, EveryOtherKeyOfAWindowsKeyboard) {
  struct {
    SDL_Scancode scancode;
    int code, generic;
  } cases[] = {
      {SDL_SCANCODE_RETURN, 13, 0}, {SDL_SCANCODE_ESCAPE, 27, 0}, {SDL_SCANCODE_BACKSPACE, 8, 0},
      {SDL_SCANCODE_TAB, 9, 0}, {SDL_SCANCODE_SPACE, 32, 0}, {SDL_SCANCODE_CAPSLOCK, 20, 0},
      {SDL_SCANCODE_PRINTSCREEN, 44, 0}, {SDL_SCANCODE_SCROLLLOCK, 145, 0}, {SDL_SCANCODE_PAUSE, 19, 0},
      {SDL_SCANCODE_LEFT, 37, 0}, {SDL_SCANCODE_UP, 38, 0}, {SDL_SCANCODE_RIGHT, 39, 0},
      {SDL_SCANCODE_DOWN, 40, 0}, {SDL_SCANCODE_PAGEUP, 33, 0}, {SDL_SCANCODE_PAGEDOWN, 34, 0},
      {SDL_SCANCODE_END, 35, 0}, {SDL_SCANCODE_HOME, 36, 0}, {SDL_SCANCODE_INSERT, 45, 0},
      {SDL_SCANCODE_DELETE, 46, 0}, {SDL_SCANCODE_LGUI, 91, 0}, {SDL_SCANCODE_RGUI, 92, 0},
      {SDL_SCANCODE_APPLICATION, 93, 0},
      // left and right modifiers with their generic codes
      {SDL_SCANCODE_LSHIFT, 160, 16}, {SDL_SCANCODE_RSHIFT, 161, 16}, {SDL_SCANCODE_LCTRL, 162, 17},
      {SDL_SCANCODE_RCTRL, 163, 17}, {SDL_SCANCODE_LALT, 164, 18}, {SDL_SCANCODE_RALT, 165, 18},
      // keypad
      {SDL_SCANCODE_KP_ENTER, 13, 0}, {SDL_SCANCODE_KP_MULTIPLY, 106, 0}, {SDL_SCANCODE_KP_PLUS, 107, 0},
      {SDL_SCANCODE_KP_MINUS, 109, 0}, {SDL_SCANCODE_KP_PERIOD, 110, 0}, {SDL_SCANCODE_KP_DIVIDE, 111, 0},
      {SDL_SCANCODE_NUMLOCKCLEAR, 144, 0},
      // OEM keys
      {SDL_SCANCODE_SEMICOLON, 186, 0}, {SDL_SCANCODE_EQUALS, 187, 0}, {SDL_SCANCODE_COMMA, 188, 0},
      {SDL_SCANCODE_MINUS, 189, 0}, {SDL_SCANCODE_PERIOD, 190, 0}, {SDL_SCANCODE_SLASH, 191, 0},
      {SDL_SCANCODE_GRAVE, 192, 0}, {SDL_SCANCODE_LEFTBRACKET, 219, 0}, {SDL_SCANCODE_BACKSLASH, 220, 0},
      {SDL_SCANCODE_RIGHTBRACKET, 221, 0}, {SDL_SCANCODE_APOSTROPHE, 222, 0},
      {SDL_SCANCODE_NONUSBACKSLASH, 226, 0},
      // keys Windows has no code for
      {SDL_SCANCODE_UNKNOWN, 0, 0}, {SDL_SCANCODE_AC_BOOKMARKS, 171, 0}, {SDL_SCANCODE_KBDILLUMUP, 0, 0},
  };
  for (auto& c : cases) {
    VirtualKey vk = Key(c.scancode);
    // The scancode's name is printed on failure, so a wrong row can be found in the loop.
    EXPECT_EQ(vk.code, c.code) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(vk.generic, c.generic) << SDL_GetScancodeName(c.scancode);
  }
}

TEST(KeyTable, MouseButtons) {
  EXPECT_EQ(VirtualKeyFromButton(SDL_BUTTON_LEFT), 1);
  EXPECT_EQ(VirtualKeyFromButton(SDL_BUTTON_RIGHT), 2);
  EXPECT_EQ(VirtualKeyFromButton(SDL_BUTTON_MIDDLE), 4);
  EXPECT_EQ(VirtualKeyFromButton(SDL_BUTTON_X1), 5);
  EXPECT_EQ(VirtualKeyFromButton(SDL_BUTTON_X2), 6);
  // A button number past X2 has no virtual key and yields 0.
  EXPECT_EQ(VirtualKeyFromButton(9), 0);
}
