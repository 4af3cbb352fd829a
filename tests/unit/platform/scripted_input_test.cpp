/*
 * Checks the scripted input format, its playback, and the input table it writes to.
 * ParseScriptedInput turns lines of "frame event arguments" into ScriptedEvent records in file
 * order; on a bad line it returns true, leaves the vector empty and reports the 1-based line
 * number. CScriptedInput then queues one frame's events with Play as window messages and updates
 * PlatformInputState as the SDL translation does, so the same messages come out of PeekMessage. A
 * move callback can replace how a scripted move sets the cursor.
 */
#include "platform/InputState.h"
#include "platform/NativeWindow.h"
#include "platform/ScriptedInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvanta;

TEST(ScriptedInput, ParsesEveryKindOfEvent) {
  std::vector<ScriptedEvent> e;
  std::string error;
  // The input mixes a whole-line comment, a trailing comment, CRLF, a blank line, leading spaces
  // and a last line without a line feed; only event lines produce records, eight in all.
  ASSERT_FALSE(ParseScriptedInput("# a comment\n"
                                  "3 key down 13   # Enter\r\n"
                                  "\n"
                                  "  4 key up 13\n"
                                  "5 mouse move -2 480\n"
                                  "6 mouse down right\n"
                                  "7 mouse up middle\n"
                                  "8 wheel down\n"
                                  "9 text あ # b\n"
                                  "1 wheel up",
                                  e, error))
      << error;
  ASSERT_EQ(e.size(), 8u);
  EXPECT_EQ(e[0].frame, 3);
  EXPECT_EQ(e[0].kind, ScriptedEvent::KEY);
  EXPECT_TRUE(e[0].down);
  EXPECT_EQ(e[0].code, 13);
  EXPECT_FALSE(e[1].down);
  EXPECT_EQ(e[2].kind, ScriptedEvent::MOUSE_MOVE);
  EXPECT_EQ(e[2].x, -2);
  EXPECT_EQ(e[2].y, 480);
  EXPECT_EQ(e[3].kind, ScriptedEvent::BUTTON);
  // Mouse buttons use their virtual-key numbers: right is 2 and middle is 4.
  EXPECT_EQ(e[3].code, 2);
  EXPECT_TRUE(e[3].down);
  EXPECT_EQ(e[4].code, 4);
  EXPECT_FALSE(e[4].down);
  EXPECT_EQ(e[5].kind, ScriptedEvent::WHEEL);
  // For a wheel event, down means toward the user; "wheel up" stores down as false.
  EXPECT_TRUE(e[5].down);
  EXPECT_EQ(e[6].kind, ScriptedEvent::TEXT);
  EXPECT_EQ(e[6].text, "あ # b"); // text runs to the end of its line
  EXPECT_EQ(e[7].frame, 1);        // file order is kept; playing sorts by frame
  EXPECT_FALSE(e[7].down);
}

// The second case shows that blank lines still count toward the reported line number, and the two
// key-code cases bound the range at both ends.
TEST(ScriptedInput, RejectsBadLinesWithTheirNumber) {
  struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"x key down 1", "line 1: bad frame number 'x'"},
      {"\n-1 key down 1", "line 2: bad frame number '-1'"},
      {"1", "line 1: event missing"},
      {"1 key press 13", "line 1: key needs down or up"},
      {"1 key down 256", "line 1: key needs a code from 1 to 255"},
      {"1 key down 0", "line 1: key needs a code from 1 to 255"},
      {"1 key down 13 14", "line 1: unexpected '14'"},
      {"1 mouse move 3", "line 1: mouse move needs X Y"},
      {"1 mouse down back", "line 1: mouse button must be left, right or middle"},
      {"1 mouse click left", "line 1: mouse needs move, down or up"},
      {"1 wheel left", "line 1: wheel needs up or down"},
      {"1 text", "line 1: text missing"},
      {"1 joystick up", "line 1: unknown event 'joystick'"},
  };
  for (auto& c : cases) {
    std::vector<ScriptedEvent> e;
    std::string error;
    // Parsing fails as a whole: no events from earlier good lines are kept.
    EXPECT_TRUE(ParseScriptedInput(c.text, e, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_TRUE(e.empty()) << c.text;
  }
}

// No window is created here; Play posts to whatever handle it is given, such as 7 below.
class ScriptedPlay : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_FALSE(InitWindowSystem(true, error)) << error;
  }
  void TearDown() override { QuitWindowSystem(); }

  std::vector<Message> Drain() {
    std::vector<Message> all;
    for (Message m; PeekMessage(m);) all.push_back(m);
    return all;
  }
};

// Lines are out of frame order on purpose; Play picks each frame's events, and events within a
// frame keep their file order.
TEST_F(ScriptedPlay, EachFrameGetsItsEventsAsTheWindowSystemWould) {
  std::vector<ScriptedEvent> events;
  std::string error;
  ASSERT_FALSE(ParseScriptedInput("2 key up 164\n"
                                  "0 mouse move 30 40\n"
                                  "0 mouse down left\n"
                                  "1 key down 164\n"
                                  "1 key down 115\n"
                                  "1 wheel up\n"
                                  "1 text aé\n"
                                  "2 wheel down\n",
                                  events, error));
  CScriptedInput input(events);
  CPlatformInputState& state = PlatformInputState();
  const WindowHandle w = 7;

  input.Play(0, w);
  std::vector<Message> m = Drain();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].id, WM_MOUSEMOVE);
  EXPECT_EQ(m[0].window, w);
  EXPECT_EQ(LoWord(m[0].lparam), 30);
  EXPECT_EQ(HiWord(m[0].lparam), 40);
  EXPECT_EQ(m[1].id, WM_LBUTTONDOWN);
  EXPECT_TRUE(state.IsDown(1));
  int x = 0, y = 0;
  // After a scripted move GetCursor reports true and the moved position.
  ASSERT_TRUE(state.GetCursor(x, y));
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);

  input.Play(1, w);
  m = Drain();
  // Frame 1 yields five messages because the text "aé" becomes two character messages, 'a' and
  // 0xE9.
  ASSERT_EQ(m.size(), 5u);
  EXPECT_EQ(m[0].id, WM_SYSKEYDOWN); // Alt itself
  EXPECT_EQ(m[1].id, WM_SYSKEYDOWN); // F4 with Alt held
  EXPECT_EQ(m[1].wparam, 115u);
  EXPECT_EQ(m[2].id, WM_MOUSEWHEEL);
  EXPECT_EQ(WheelDelta(m[2].wparam), 120);
  EXPECT_EQ(m[3].id, WM_CHAR);
  EXPECT_EQ(m[3].wparam, uintptr_t('a'));
  EXPECT_EQ(m[4].wparam, 0xE9u);
  EXPECT_TRUE(state.IsDown(18)); // the generic Alt follows the left one

  input.Play(1, w); // a frame plays once
  EXPECT_TRUE(Drain().empty());

  input.Play(2, w);
  m = Drain();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].id, WM_KEYUP); // Alt released: no longer a system key
  EXPECT_EQ(WheelDelta(m[1].wparam), -120);
  EXPECT_FALSE(state.IsDown(18));
  // F4 was pressed and never released, so it stays down until the test clears it.
  EXPECT_TRUE(state.IsDown(115));
  state.SetKey(115, false);
  state.SetKey(1, false);
}

TEST_F(ScriptedPlay, MovesGoThroughTheStageConversionWhenGiven) {
  std::vector<ScriptedEvent> events;
  std::string error;
  ASSERT_FALSE(ParseScriptedInput("0 mouse move 100 50\n", events, error));
  CScriptedInput input(events);
  // The callback halves the coordinates, so a move to (100, 50) places the cursor at (50, 25), and
  // the message is built from that cursor position.
  input.SetMoveCursor([](int x, int y) { PlatformInputState().WarpCursor(x / 2, y / 2); });
  input.Play(0, 1);
  std::vector<Message> m = Drain();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(LoWord(m[0].lparam), 50);
  EXPECT_EQ(HiWord(m[0].lparam), 25);
}

// Right Shift sets the generic Shift code but not left Shift or Ctrl; codes outside 0 to 255 read
// as up and are ignored when set; losing focus releases the held keys, and with no cursor ever set
// GetCursor reports false.
TEST(PlatformInputState, GenericModifiersAndFocusLoss) {
  CPlatformInputState s;
  s.SetFocus(true);
  s.SetKey(161, true); // right Shift
  s.SetKey(65, true);
  EXPECT_TRUE(s.IsDown(16));
  EXPECT_TRUE(s.IsDown(161));
  EXPECT_FALSE(s.IsDown(160));
  EXPECT_FALSE(s.IsDown(17));
  EXPECT_FALSE(s.IsDown(-1));
  EXPECT_FALSE(s.IsDown(256));
  s.SetKey(300, true); // ignored
  s.SetFocus(false);
  EXPECT_FALSE(s.HasFocus());
  EXPECT_FALSE(s.IsDown(16));
  EXPECT_FALSE(s.IsDown(65));
  int x, y;
  EXPECT_FALSE(s.GetCursor(x, y));
}
