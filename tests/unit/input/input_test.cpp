/*
 * Checks CInput against CFakePlatform, where each Frame hands the fake a full set of down codes
 * and a tick time and Update polls them. A key's state then runs 1 on the press frame, 2 while
 * held, 3 once more than 500 ms have passed since the press, 4 on the release frame and 0 after
 * that. Wheel notches bypass polling: they are pushed, and the first query that matches takes
 * them. Cursor readings become stage points through SetScale and SetOffset, once per frame.
 */
#include "FakePlatform.h"
#include "input/Input.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

constexpr int kEnter = 13, kA = 65;

// platform is declared before input, so it is built first and destroyed last.
class InputTest : public ::testing::Test {
protected:
  // One frame: the keys now down, then the frame time.
  void Frame(std::set<int> down, uint32_t t) {
    // The set replaces the previous one, so any code left out reads as up on this frame.
    platform.down = std::move(down);
    input.Update(t);
  }
  CFakePlatform platform;
  CInput input;
};

TEST_F(InputTest, KeyGoesThroughPressHoldReleaseUp) {
  // One frame: whether A is down, the tick, and what GetState, IsDownEdge, IsDown, IsPush and
  // IsUpEdge must answer.
  struct Step { bool down; uint32_t t; int state; bool edge, held, push, up; };
  // IsPush is true on the press frame and on every repeating frame. The last row is 352 ms after
  // the press at 648, so it is still state 2: the delay counts from the latest press.
  const Step steps[] = {
      {true, 0, 1, true, true, true, false},      // pressed
      {true, 16, 2, false, true, false, false},   // held
      {true, 500, 2, false, true, false, false},  // exactly the delay: not yet
      {true, 501, 3, false, true, true, false},   // repeating
      {true, 600, 3, false, true, true, false},
      {false, 616, 4, false, false, false, true}, // released
      {false, 632, 0, false, false, false, false},
      {true, 648, 1, true, true, true, false},    // pressed again: new press time
      {true, 1000, 2, false, true, false, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.t);
    Frame(s.down ? std::set<int>{kA} : std::set<int>{}, s.t);
    EXPECT_EQ(input.GetState(kA), s.state);
    EXPECT_EQ(input.IsDownEdge(kA), s.edge);
    EXPECT_EQ(input.IsDown(kA), s.held);
    EXPECT_EQ(input.IsPush(kA), s.push);
    EXPECT_EQ(input.IsUpEdge(kA), s.up);
  }
}

// A key released on the frame after its press skips states 2 and 3.
TEST_F(InputTest, ReleaseRightAfterPressGoesOneFourZero) {
  Frame({kEnter}, 0);
  EXPECT_EQ(input.GetState(kEnter), 1);
  Frame({}, 16);
  EXPECT_EQ(input.GetState(kEnter), 4);
  Frame({}, 32);
  EXPECT_EQ(input.GetState(kEnter), 0);
}

// Elapsed time uses unsigned wraparound: 0x100 - 0xFFFFFF00 is 0x200, or 512 ms, past the 500 ms
// delay.
TEST_F(InputTest, RepeatSurvivesTickCounterWrap) {
  Frame({kA}, 0xFFFFFF00u);
  Frame({kA}, 0xFFFFFF10u);
  EXPECT_EQ(input.GetState(kA), 2);
  Frame({kA}, 0x000000F0u); // 496 ms later, across the wrap
  EXPECT_EQ(input.GetState(kA), 2);
  Frame({kA}, 0x00000100u); // 512 ms
  EXPECT_EQ(input.GetState(kA), 3);
}

// A query for the other wheel direction, or an IsUpEdge on a wheel code, leaves the queued notch
// in place. The first matching IsDown takes it.
TEST_F(InputTest, WheelNotchIsSeenByOneQueryOnly) {
  input.PushWheel(false);
  EXPECT_FALSE(input.IsDown(CInput::kWheelUp));
  EXPECT_FALSE(input.IsUpEdge(CInput::kWheelDown)); // never true, consumes nothing
  EXPECT_TRUE(input.IsDown(CInput::kWheelDown));
  EXPECT_FALSE(input.IsDown(CInput::kWheelDown));

  // Update leaves an unread notch alone.
  input.PushWheel(true);
  Frame({}, 16);
  EXPECT_TRUE(input.IsPush(CInput::kWheelUp));
  EXPECT_FALSE(input.IsDownEdge(CInput::kWheelUp));

  // The wheel codes are not polled even if the platform claims them.
  Frame({CInput::kWheelUp}, 32);
  EXPECT_FALSE(input.IsDown(CInput::kWheelUp));
}

// Only a delta of exactly 120 or -120 makes a notch, so 240, -240, 60 and 0 leave both wheel
// states at 0.
TEST_F(InputTest, WheelDeltaOtherThanOneNotchIsIgnored) {
  for (int delta : {240, -240, 60, 0}) input.PushWheelDelta(delta);
  EXPECT_EQ(input.GetState(CInput::kWheelUp), 0);
  EXPECT_EQ(input.GetState(CInput::kWheelDown), 0);
  input.PushWheelDelta(-120);
  EXPECT_TRUE(input.IsDownEdge(CInput::kWheelDown));
  input.PushWheelDelta(120);
  EXPECT_TRUE(input.IsDownEdge(CInput::kWheelUp));
}

// Code 1 is pressed in the same frame to show that mouse buttons are gated by focus as well.
TEST_F(InputTest, WithoutFocusEveryQueryAnswersFalse) {
  Frame({kA, 1}, 0);
  input.PushWheel(true);
  platform.focus = false;
  EXPECT_FALSE(input.IsDownEdge(kA));
  EXPECT_FALSE(input.IsDown(kA));
  EXPECT_FALSE(input.IsPush(1));
  EXPECT_FALSE(input.IsDown(CInput::kWheelUp));
  platform.focus = true;
  EXPECT_TRUE(input.IsDown(kA));
  // Queries made without focus took nothing, so the key and the notch both read as before.
  EXPECT_TRUE(input.IsDown(CInput::kWheelUp)); // an unseen notch is kept
}

// With inside false, codes 1 and 2 read as up although the platform reports them down. Code 4 and
// keyboard keys still count.
TEST_F(InputTest, MouseButtonsNeedTheCursorInTheClientArea) {
  platform.inside = false;
  Frame({1, 2, 4, kA}, 0);
  EXPECT_FALSE(input.IsInClient());
  EXPECT_FALSE(input.IsDown(1));
  EXPECT_FALSE(input.IsDown(2));
  EXPECT_TRUE(input.IsDown(4)); // only the left and right buttons are gated
  EXPECT_TRUE(input.IsDown(kA));
  platform.inside = true;
  Frame({1, 2}, 16);
  EXPECT_TRUE(input.IsDown(1));
  EXPECT_TRUE(input.IsDown(2));
}

// The boolean queries swap codes 1 and 2, but GetState(2) still gives the raw state 1 of the
// physical right button.
TEST_F(InputTest, SwappedButtonsReadEachOthersState) {
  platform.swapped = true;
  Frame({2}, 0); // the physically right button is the primary one
  EXPECT_TRUE(input.IsDownEdge(1));
  EXPECT_FALSE(input.IsDown(2));
  EXPECT_EQ(input.GetState(2), 1);
}

// The tested codes -1, 256 and 100000 answer false or 0 rather than indexing past the key table.
TEST_F(InputTest, OutOfRangeCodesAnswerFalse) {
  Frame({}, 0);
  for (int code : {-1, 256, 100000}) {
    EXPECT_FALSE(input.IsDown(code));
    EXPECT_FALSE(input.IsUpEdge(code));
    EXPECT_EQ(input.GetState(code), 0);
  }
}

// Stage is client minus offset, times scale: (15 - 10) * 2 = 10 and (27 - 20) * 2 = 14.
TEST_F(InputTest, StagePointIsScaledOffsetAndKeptForTheFrame) {
  input.SetScale(2.0f);
  input.SetOffset(10.0f, 20.0f);
  platform.cursorX = 15;
  platform.cursorY = 27;
  Frame({}, 0);
  EXPECT_EQ(input.GetStagePoint().x, 10);
  EXPECT_EQ(input.GetStagePoint().y, 14);
  EXPECT_EQ(input.GetClientPoint().x, 15);

  platform.cursorX = 99; // same frame: the first reading stands
  EXPECT_EQ(input.GetClientPoint().x, 15);
  Frame({}, 16);
  EXPECT_EQ(input.GetClientPoint().x, 99);

  // Rounding: (x - 0) * 0.75 + 0.5, floored; negative results floor down.
  input.SetScale(0.75f);
  input.SetOffset(4.0f, 0.0f);
  // For client 3: (3 - 4) * 0.75 + 0.5 = -0.25, which floors to -1, not 0.
  struct Case { int client, stage; } cases[] = {{6, 2}, {5, 1}, {4, 0}, {3, -1}, {2, -1}, {0, -3}};
  for (const Case& c : cases) {
    platform.cursorX = c.client;
    Frame({}, 32);
    EXPECT_EQ(input.GetStagePoint().x, c.stage) << c.client;
  }
}

// While the cursor is outside, Update keeps the last point it read inside.
TEST_F(InputTest, OutsideTheWindowThePointStaysWhereItWas) {
  platform.cursorX = 40;
  platform.cursorY = 30;
  Frame({}, 0);
  EXPECT_EQ(input.GetStagePoint().x, 40);
  platform.inside = false;
  Frame({}, 16);
  EXPECT_FALSE(input.IsInClient());
  EXPECT_EQ(input.GetStagePoint().x, 40);
  EXPECT_EQ(input.GetStagePoint().y, 30);
}

// The client point is stage / scale + offset, floored, and it goes to the platform's warp exactly
// once.
TEST_F(InputTest, SetCursorConvertsStageToClientAndRereadsThePoint) {
  input.SetScale(0.5f); // stage pixels per client pixel
  input.SetOffset(100.0f, 50.5f);
  Frame({}, 0);
  // The frame's point is read before SetCursor, so the 30 and 41 below show that SetCursor
  // refreshes it.
  input.GetStagePoint();
  input.SetCursor(30, 41);
  EXPECT_EQ(platform.warps, 1);
  EXPECT_EQ(platform.warpX, 160); // floor(30 / 0.5 + 100)
  EXPECT_EQ(platform.warpY, 132); // floor(41 / 0.5 + 50.5)
  EXPECT_EQ(input.GetStagePoint().x, 30);
  EXPECT_EQ(input.GetStagePoint().y, 41);
}

// Scale 0 would divide by zero in SetCursor, and an infinite scale would make an infinite stage
// point. Both give 0 instead.
TEST_F(InputTest, DegenerateScaleGivesZeroNotOverflow) {
  input.SetScale(0.0f); // a window with no client area
  input.SetCursor(30, 0);
  EXPECT_EQ(platform.warpX, 0);
  EXPECT_EQ(platform.warpY, 0);
  input.SetScale(1.0f / 0.0f);
  platform.cursorX = 7;
  platform.cursorY = 0;
  Frame({}, 0);
  EXPECT_EQ(input.GetStagePoint().x, 0);
  EXPECT_EQ(input.GetStagePoint().y, 0);
}

// The test expects no instance at its start, so any test that calls Create must call Destroy
// before it ends.
TEST(InputSingleton, CreatedOnceAndDestroyed) {
  EXPECT_EQ(CInput::GetInstance(), nullptr);
  CInput& a = CInput::Create();
  EXPECT_EQ(&CInput::Create(), &a);
  EXPECT_EQ(CInput::GetInstance(), &a);
  CInput::Destroy();
  EXPECT_EQ(CInput::GetInstance(), nullptr);
}

} // namespace
} // namespace orvanta
