// Text input from the window system: while it is on, Backspace and Enter
// (keypad Enter too) also come as characters 8 and 13, the composition as
// WM_IME_COMPOSITION and typed UTF-8 as WM_CHAR units.
#include "platform/InputState.h"
#include "platform/Messages.h"
#include "platform/NativeWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace orvanta {
namespace {

TEST(ImeEvents, TextInputTranslatesKeysAndComposition) {
  std::string error;
  ASSERT_FALSE(InitWindowSystem(true, error)) << error;
  WindowHandle window = CreateNativeWindow("t", 0, 0, 64, 48, WS_CAPTION);
  ASSERT_NE(window, 0u);
  auto key = [&](SDL_Scancode s) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.windowID = window;
      e.key.keysym.scancode = s;
      e.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(s);
      EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
  };
  using List = std::vector<std::pair<uint32_t, uintptr_t>>;
  auto drain = [] {
    List all;
    for (Message m; PeekMessage(m);)
      all.push_back({m.id, m.id == WM_IME_COMPOSITION ? 0 : m.wparam});
    return all;
  };

  // Off: keys are keys only.
  key(SDL_SCANCODE_BACKSPACE);
  EXPECT_EQ(drain(), (List{{WM_KEYDOWN, 8}, {WM_KEYUP, 8}}));

  StartNativeTextInput(1, 2, 3, 4);
  EXPECT_TRUE(IsNativeTextInputOn());
  key(SDL_SCANCODE_BACKSPACE);
  key(SDL_SCANCODE_KP_ENTER);
  key(SDL_SCANCODE_ESCAPE);
  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  e.edit.windowID = window;
  SDL_strlcpy(e.edit.text, "\xE3\x81\x8B", sizeof e.edit.text);
  SDL_PushEvent(&e);
  e = {};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = window;
  SDL_strlcpy(e.text.text, "\xF0\x9F\x98\x80", sizeof e.text.text);
  SDL_PushEvent(&e);
  List expected = {{WM_KEYDOWN, 8}, {WM_CHAR, 8}, {WM_KEYUP, 8},   {WM_KEYDOWN, 13}, {WM_CHAR, 13},
                   {WM_KEYUP, 13},  {WM_KEYDOWN, 27}, {WM_KEYUP, 27}, {WM_IME_COMPOSITION, 0},
                   {WM_CHAR, 0xD83D}, {WM_CHAR, 0xDE00}};
  EXPECT_EQ(drain(), expected);
  // The composition message carries its text and says what it is.
  e = {};
  e.type = SDL_TEXTEDITING;
  e.edit.windowID = window;
  SDL_strlcpy(e.edit.text, "ab", sizeof e.edit.text);
  SDL_PushEvent(&e);
  Message m;
  while (PeekMessage(m) && m.id != WM_IME_COMPOSITION) {
  }
  ASSERT_EQ(m.id, WM_IME_COMPOSITION);
  EXPECT_EQ(*reinterpret_cast<const std::string*>(m.wparam), "ab");
  EXPECT_EQ(m.lparam, intptr_t{GCS_COMPSTR});

  StopNativeTextInput();
  EXPECT_FALSE(IsNativeTextInputOn());
  DestroyNativeWindow(window);
  QuitWindowSystem();
}

} // namespace
} // namespace orvanta
