/*
 * Checks that SDL events pushed into a headless window system come out of PeekMessage as
 * Windows-style messages, and that key and button state lands in the process-wide
 * PlatformInputState table. Each test gets its window system and one window from the fixture, and
 * the window handle is used as the SDL window ID of every event it pushes. Drain reads the queue
 * until PeekMessage reports nothing. Because the input table outlives each test, a test releases
 * the keys and buttons it leaves down.
 */
#include "platform/InputState.h"
#include "platform/Messages.h"
#include "platform/NativeWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

using namespace orvanta;

// SDL events pushed into a headless window system come out as messages.
class Events : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    // InitWindowSystem returns true on failure and fills error; the first argument asks for the
    // headless system.
    ASSERT_FALSE(InitWindowSystem(true, error)) << error;
    window = CreateNativeWindow("t", 0, 0, 64, 48, WS_CAPTION);
    ASSERT_NE(window, 0u);
  }
  void TearDown() override {
    DestroyNativeWindow(window);
    QuitWindowSystem();
  }
  // The keycode is taken from the scancode with SDL_SCANCODE_TO_KEYCODE, so no layout character is
  // involved, and the pressed state is derived from the event type.
  void Key(Uint32 type, SDL_Scancode s, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = window;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = s;
    e.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(s);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  std::vector<Message> Drain() {
    std::vector<Message> all;
    // Each message is copied out as it is peeked, so the vector holds everything queued, in queue
    // order.
    for (Message m; PeekMessage(m);) all.push_back(m);
    return all;
  }
  WindowHandle window = 0;
};

TEST_F(Events, KeysBecomeKeyMessagesAndFillTheTable) {
  CPlatformInputState& state = PlatformInputState();
  Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT);
  PostMessage(window, 0x400, 1, 2); // posted messages come first
  Key(SDL_KEYDOWN, SDL_SCANCODE_F4, KMOD_LALT);
  Key(SDL_KEYDOWN, SDL_SCANCODE_KBDILLUMUP); // no virtual-key code: dropped
  std::vector<Message> m = Drain();
  // Four inputs go in and three come out: the posted message, left Shift and F4; the illumination
  // key is dropped.
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].id, 0x400u);
  EXPECT_EQ(m[0].wparam, 1u);
  EXPECT_EQ(m[0].lparam, 2);
  EXPECT_EQ(m[1].id, WM_KEYDOWN);
  EXPECT_EQ(m[1].wparam, 16u); // the generic code, as Windows reports it
  EXPECT_EQ(m[1].window, window);
  // Alt is given only as a modifier flag on the F4 event, and that alone turns it into a system
  // key message.
  EXPECT_EQ(m[2].id, WM_SYSKEYDOWN);
  EXPECT_EQ(m[2].wparam, 115u);
  // Left Shift sets both its own code 160 and the generic Shift code 16 in the table.
  EXPECT_TRUE(state.IsDown(160));
  EXPECT_TRUE(state.IsDown(16));
  EXPECT_TRUE(state.IsDown(115));
  Key(SDL_KEYUP, SDL_SCANCODE_LSHIFT);
  Key(SDL_KEYUP, SDL_SCANCODE_F4);
  m = Drain();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].id, WM_KEYUP);
  EXPECT_EQ(m[1].id, WM_KEYUP); // Alt no longer held
  EXPECT_FALSE(state.IsDown(16));
  EXPECT_FALSE(state.IsDown(115));
}

// A right press at (5, 6) is packed as low and high word of lparam, each wheel notch counts 120,
// and the UTF-8 text arrives as one character message per code point.
TEST_F(Events, MouseWheelTextAndQuit) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = window;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.state = SDL_PRESSED;
  e.button.x = 5;
  e.button.y = 6;
  SDL_PushEvent(&e);
  for (int y : {1, -1, 2}) {
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = window;
    e.wheel.y = y;
    SDL_PushEvent(&e);
  }
  e = {};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = window;
  e.wheel.y = 1;
  e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  SDL_PushEvent(&e);
  SDL_EventState(SDL_TEXTINPUT, SDL_ENABLE); // text input is off until a text field asks
  e = {};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = window;
  SDL_strlcpy(e.text.text, "é", sizeof e.text.text);
  SDL_PushEvent(&e);
  e = {};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);

  std::vector<Message> m = Drain();
  // Seven messages: one button press, four wheel turns, one character and the close request.
  ASSERT_EQ(m.size(), 7u);
  EXPECT_EQ(m[0].id, WM_RBUTTONDOWN);
  EXPECT_EQ(LoWord(m[0].lparam), 5);
  EXPECT_EQ(HiWord(m[0].lparam), 6);
  EXPECT_TRUE(PlatformInputState().IsDown(2));
  EXPECT_EQ(WheelDelta(m[1].wparam), 120);
  EXPECT_EQ(WheelDelta(m[2].wparam), -120);
  EXPECT_EQ(WheelDelta(m[3].wparam), 240);  // two notches at once, as Windows would say
  EXPECT_EQ(WheelDelta(m[4].wparam), -120); // "natural" scrolling turned back
  EXPECT_EQ(m[5].id, WM_CHAR);
  EXPECT_EQ(m[5].wparam, 0xE9u);
  EXPECT_EQ(m[6].id, WM_CLOSE); // the quit request closes the main window
  EXPECT_EQ(m[6].window, window);
  // Releases the right button so the shared table starts clean for the next test.
  PlatformInputState().SetKey(2, false);
}
