// Auto mode, command skip, control skip, the already-read record and the
// right-click routine.
#include "FrameFixture.h"

#include "GRAPHICS/Stage.h"

using namespace orvanta;
using namespace orvanta::test;

// Auto mode needs an automode tag (or exec) before its key works; then a
// click wait ends s.automodewait ms after it is reached, and any key of
// the stop role ends auto mode without running a block in that frame.
TEST_F(FrameTest, AutoMode) {
  ASSERT_TRUE(Start("[var name=s.automodewait data=100]\n[@]\n[debugprint data=1]\n[automode]\n[@]\n"
                    "[debugprint data=2]\n[@]\n[debugprint data=3]\n[@]\n[debugprint data=4]\n"));
  Frame();
  EXPECT_EQ(Frame({A}), "");
  EXPECT_EQ(Var("s.status.automode"), 0);
  EXPECT_EQ(Frame({LB}), "1");
  EXPECT_EQ(Frame({A}), "");
  EXPECT_EQ(Var("s.status.automode"), 1);
  int reached = frame; // the deadline is set in the next frame's checks
  std::string said;
  while (said.empty() && frame < 100) said = Frame();
  EXPECT_EQ(said, "2");
  EXPECT_EQ(frame - reached, 8); // set at t, passed once 100 ms are over
  EXPECT_EQ(Frame({SPACE}), ""); // stops auto mode: no block runs
  EXPECT_FALSE(engine->Modes().IsAutomode());
  EXPECT_EQ(Var("s.status.automode"), 0);
  EXPECT_EQ(Idle(30), "");
  EXPECT_EQ(State(), COrvanta::STATUS_CLICK_WAIT);
}

// stopbyclick=0 lets a left click proceed without stopping auto mode;
// stop ends auto mode while stopbystop is on; exec starts it regardless.
TEST_F(FrameTest, AutoModeSettings) {
  ASSERT_TRUE(Start("[exec command=automode]\n[automode stopbyclick=0 stopbystop=0]\n[@]\n"
                    "[debugprint data=1]\n[stop]\n"));
  Frame();
  EXPECT_TRUE(engine->Modes().IsAutomode());
  EXPECT_EQ(Frame({LB}), "1");
  EXPECT_TRUE(engine->Modes().IsAutomode());
  ASSERT_TRUE(Start("[exec command=automode]\n[stop]\n"));
  Frame();
  EXPECT_FALSE(engine->Modes().IsAutomode());
  ASSERT_TRUE(Start("[automode allow=0]\n[exec command=automode]\n[@]\n"));
  Frame();
  EXPECT_TRUE(engine->Modes().IsAutomode());
}

// The icon layer named by automode is shown while auto mode is on: shown
// only from an enabled record, hidden by a record that still names the
// layer after automode without layer disabled it.
TEST_F(FrameTest, AutoModeIcon) {
  ASSERT_TRUE(Start("[var name=s.automodewait data=100]\n[lyc id=icon width=4 height=4 color=ffffff]\n"
                    "[lyprop id=icon visible=0]\n[flip]\n[automode layer=icon]\n[@]\n"
                    "[debugprint data=next]\n[automode]\n[@]\n[exec command=automode]\n[@]\n"));
  auto visible = [&] { return engine->Stage().Root()->GetLayer("icon")->GetVisible(); };
  Frame();
  EXPECT_FALSE(visible());
  Frame({A});
  ASSERT_TRUE(engine->Modes().IsAutomode());
  EXPECT_TRUE(visible());
  std::string said;
  while (said.empty() && frame < 100) said = Frame();
  ASSERT_EQ(said, "next");
  EXPECT_TRUE(visible()); // a disabled record leaves the icon as it is
  Frame({SPACE});
  ASSERT_FALSE(engine->Modes().IsAutomode());
  EXPECT_FALSE(visible());
  Press(LB);
  ASSERT_TRUE(engine->Modes().IsAutomode());
  EXPECT_FALSE(visible());
}

// s.status.alreadyread is 0 through the first pass and 1 through the
// second; command skip stops at the first unread block, unless unread=1.
TEST_F(FrameTest, AlreadyReadAndCommandSkip) {
  ASSERT_TRUE(Start("*top\n[debugprint data=\"$s.status.alreadyread\"]\n[@]\n"
                    "[debugprint data=\"$s.status.alreadyread\"]\n[@]\n"
                    "[if estimate=\"$pass == 0\"]\n[var name=pass data=1]\n[jump label=top]\n[/if]\n"
                    "[debugprint data=new]\n[@]\n[debugprint data=end]\n[@]\n"));
  EXPECT_EQ(Frame(), "0");
  EXPECT_EQ(Press(LB), "0");
  EXPECT_EQ(Press(LB), "1");
  EXPECT_EQ(Frame({SHIFT}), ""); // command skip on
  EXPECT_EQ(Var("s.status.commandskip"), 1);
  EXPECT_EQ(Idle(2), "1 new");   // through read waits; stops at the unread block
  EXPECT_EQ(Var("s.status.commandskip"), 0);
  EXPECT_EQ(Var("s.status.alreadyread"), 0);
  EXPECT_EQ(Idle(5), "");
  EXPECT_EQ(engine->Modes().AlreadyRead().Indexes("main.iet"), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

  ASSERT_TRUE(Start("[skip unread=1]\n[@]\n[debugprint data=a]\n[@]\n[debugprint data=b]\n[@]\n"
                    "[debugprint data=c]\n[@]\n"));
  Frame();
  EXPECT_EQ(Frame({SHIFT}), "");
  EXPECT_EQ(Idle(3), "a b c");
  EXPECT_EQ(Frame({RET}), ""); // role 13 stops it, no block runs
  EXPECT_EQ(Var("s.status.commandskip"), 0);
}

// alreadyread mode=0 stops recording; the tag itself is never recorded.
TEST_F(FrameTest, AlreadyReadTrackingOff) {
  ASSERT_TRUE(Start("[debugprint data=a]\n[alreadyread mode=0]\n[debugprint data=b]\n[alreadyread]\n"
                    "[debugprint data=c]\n"));
  Frame();
  EXPECT_EQ(engine->Modes().AlreadyRead().Indexes("main.iet"), (std::vector<int32_t>{0, 4}));
}

// The record keeps each file's indexes apart while marks alternate between
// files (the cached record must follow), across word boundaries; a copy
// has the records and goes its own way.
TEST(AlreadyReadRecord, MarksByFile) {
  CModeTags::CAlreadyRead read;
  const std::vector<std::pair<const char*, int32_t>> marks = {
      {"a.iet", 0}, {"b.iet", 64}, {"a.iet", 63}, {"a.iet", 64}, {"b.iet", 0}, {"a.iet", 200}};
  for (const auto& [file, index] : marks) EXPECT_FALSE(read.Mark(file, index)) << file << index;
  for (const auto& [file, index] : marks) EXPECT_TRUE(read.Mark(file, index)) << file << index;
  EXPECT_EQ(read.Indexes("a.iet"), (std::vector<int32_t>{0, 63, 64, 200}));
  EXPECT_EQ(read.Indexes("b.iet"), (std::vector<int32_t>{0, 64}));
  EXPECT_TRUE(read.Indexes("c.iet").empty());
  EXPECT_TRUE(read.Has("b.iet", 64));
  EXPECT_FALSE(read.Has("b.iet", 63));
  EXPECT_FALSE(read.Has("b.iet", 100000));
  EXPECT_FALSE(read.Has("c.iet", 0));
  EXPECT_EQ(read.Files().size(), 2u);

  CModeTags::CAlreadyRead copy = read;
  EXPECT_FALSE(copy.Mark("a.iet", 1));
  EXPECT_TRUE(copy.Mark("b.iet", 0));
  EXPECT_FALSE(read.Has("a.iet", 1));
  read = copy;
  EXPECT_FALSE(read.Mark("c.iet", 5));
  EXPECT_TRUE(read.Has("a.iet", 1));
  EXPECT_FALSE(copy.Has("c.iet", 5));
}

// Control skip lasts while Ctrl is held; skip allow=0 forbids both skips,
// but exec command=skip toggles command skip even then (unread=1 keeps the
// next unread block from ending it).
TEST_F(FrameTest, ControlSkipAndSkipAllowed) {
  ASSERT_TRUE(Start("[@]\n[debugprint data=1]\n[@]\n[debugprint data=2]\n[@]\n"));
  Frame();
  EXPECT_EQ(Frame({CTRL}), "1");
  EXPECT_EQ(Var("s.status.controlskip"), 1);
  EXPECT_TRUE(engine->Modes().IsSkipping());
  EXPECT_EQ(Frame({CTRL}), "2"); // unread blocks do not stop it
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(Var("s.status.controlskip"), 0);

  ASSERT_TRUE(Start("[skip allow=0 unread=1]\n[@]\n[exec command=skip]\n[@]\n[exec command=skip]\n[@]\n"));
  Frame();
  EXPECT_EQ(Frame({CTRL}), "");
  EXPECT_EQ(Frame({SHIFT}), "");
  EXPECT_FALSE(engine->Modes().IsControlSkip());
  EXPECT_FALSE(engine->Modes().IsCommandSkip());
  Press(LB);
  EXPECT_TRUE(engine->Modes().IsCommandSkip());
  EXPECT_FALSE(engine->Modes().IsSkipping());
  Press(LB);
  EXPECT_FALSE(engine->Modes().IsCommandSkip());
}

// The right-click key calls rclick.iet over a click wait, whose return
// comes back to the wait; role 2 inside it unwinds nested calls to its
// label leave. Entering and leaving take one frame each.
TEST_F(FrameTest, RightClickRoutine) {
  Write("rclick.iet", "[debugprint data=menu]\n[call label=nested]\n[debugprint data=notreached]\n"
                      "*leave\n[debugprint data=leave]\n[return]\n"
                      "*nested\n[debugprint data=nested]\n[@]\n[return]\n");
  ASSERT_TRUE(Start("[@]\n[debugprint data=a]\n[rclick]\n[@]\n[debugprint data=b]\n[@]\n[debugprint data=c]\n"));
  Frame();
  EXPECT_EQ(Press(RB), ""); // not enabled yet
  EXPECT_EQ(Press(LB), "a");
  EXPECT_EQ(Frame({RB}), "menu nested");
  EXPECT_TRUE(engine->InputTags().IsRightClickActive());
  EXPECT_EQ(engine->InputTags().RightClickDepth(), 1);
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(Frame({ESC}), "leave");
  EXPECT_FALSE(engine->InputTags().IsRightClickActive());
  EXPECT_EQ(State(), COrvanta::STATUS_CLICK_WAIT);
  EXPECT_EQ(Idle(3), "");
  EXPECT_EQ(Frame({LB}), "b");

  // exec command=rclick opens it without the key; a depth larger than the
  // stack (a loaded slot) stops unwinding at the empty stack.
  Write("rclick.iet", "[debugprint data=menu]\n[@]\n*leave\n[debugprint data=leave]\n[stop]\n");
  ASSERT_TRUE(Start("[exec command=rclick]\n[debugprint data=back]\n[@]\n"));
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(Frame(), "menu");
  engine->InputTags().SetRightClickDepth(5);
  EXPECT_EQ(Frame({BS}), "leave");
  EXPECT_TRUE(engine->CallStack().empty());
  EXPECT_EQ(engine->InputTags().RightClickDepth(), 0);
  EXPECT_EQ(State(), COrvanta::STATUS_STOPPED);
}

// exec hide hides the message layers at the next frame, while hiding is
// not even allowed; role 4 shows them and the wait ends at its deadline.
TEST_F(FrameTest, ExecHide) {
  ASSERT_TRUE(Start("[exec command=hide]\n[debugprint data=shown]\n"));
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(State(), COrvanta::STATUS_HIDDEN);
  EXPECT_EQ(Idle(3), "");
  EXPECT_EQ(Frame({SPACE}), "");
  EXPECT_EQ(State(), COrvanta::STATUS_WAITING);
  EXPECT_EQ(Frame(), "shown");
}

// Hiding fades the window-set layers out over a second (left visible) and
// suspends dragging; showing them again fades them in from 0 to the alpha
// lyprop gave them and lets layers be dragged again.
TEST_F(FrameTest, HideFadesTheWindowSet) {
  ASSERT_TRUE(Start("[lyc id=w width=4 height=4 color=ffffff]\n[lyprop id=w alpha=200]\n"
                    "[lyc id=d width=4 height=4 color=ffffff]\n[lyprop id=d draggable=1]\n[flip]\n"
                    "[hide window=w,nothere]\n[exec command=hide]\n[debugprint data=shown]\n"));
  auto draggable = [this] { return engine->Stage().Root()->GetLayer("d")->GetDraggable(); };
  auto alpha = [this] { return static_cast<IDisplayObject&>(*engine->Stage().Root()->GetLayer("w")).GetAlpha(); };
  auto visible = [this] { return static_cast<IDisplayObject&>(*engine->Stage().Root()->GetLayer("w")).GetVisible(); };
  Frame();
  Frame();
  ASSERT_EQ(State(), COrvanta::STATUS_HIDDEN);
  EXPECT_EQ(alpha(), 200);
  EXPECT_FALSE(draggable()); // no dragging while hidden
  Idle(30); // half way
  EXPECT_NEAR(alpha(), 100, 4);
  Idle(31);
  EXPECT_EQ(alpha(), 0);
  EXPECT_TRUE(visible());
  Frame({SPACE});
  EXPECT_EQ(alpha(), 0);
  EXPECT_TRUE(draggable());
  Idle(30);
  EXPECT_NEAR(alpha(), 100, 4);
  Idle(31);
  EXPECT_EQ(alpha(), 200);
}
