// Click waits, timed waits, stop, and the gate that holds event handlers.
#include "FrameFixture.h"

using namespace orvanta;
using namespace orvanta::test;

// A click wait ends on the proceed role only: not on other keys, not on
// keys unbound by keyconfig, and on keys bound by it.
TEST_F(FrameTest, ClickWaitEndsOnProceedRole) {
  const struct {
    const char* keyconfig;
    int key;
    bool proceeds;
  } cases[] = {
      {"", LB, true},  {"", RET, true}, {"", RB, false}, {"", SPACE, false},
      {"[keyconfig role=0 keys=13]\n", LB, false}, {"[keyconfig role=0 keys=13]\n", RET, true},
      {"[keyconfig role=0 keys=32,65]\n", SPACE, true},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Start(std::string(c.keyconfig) + "[debugprint data=a]\n[@]\n[debugprint data=b]\n"));
    EXPECT_EQ(Frame(), "a");
    EXPECT_EQ(Idle(5), "");
    EXPECT_EQ(State(), COrvanta::STATUS_CLICK_WAIT);
    EXPECT_EQ(Frame({c.key}), c.proceeds ? "b" : "") << c.keyconfig << c.key;
    EXPECT_EQ(State(), c.proceeds ? COrvanta::STATUS_EXITING : COrvanta::STATUS_CLICK_WAIT);
    Frame();
  }
}

// A wheel notch goes to the first role query that sees it: bound to the
// backlog role as well, wheel down no longer reaches the proceed role,
// which the wait checks ask later, even while the backlog role may not
// open the backlog. A key stays visible to both.
TEST_F(FrameTest, WheelNotchGoesToFirstQuery) {
  const char* script = "[@]\n[debugprint data=1]\n[@]\n[debugprint data=2]\n[@]\n[debugprint data=3]\n";
  ASSERT_TRUE(Start(script));
  Frame();
  EXPECT_EQ(Frame({}, -1), "1");
  EXPECT_EQ(Frame({}, +1), ""); // wheel up is not a proceed key
  EXPECT_EQ(Frame({}, -1), "2");

  ASSERT_TRUE(Start(std::string("[keyconfig role=5 keys=137,13]\n[backlog allow=0]\n") + script));
  Frame();
  EXPECT_EQ(Frame({}, -1), "");
  EXPECT_EQ(State(), COrvanta::STATUS_CLICK_WAIT);
  EXPECT_EQ(Frame({RET}), "1");
}

// wait time=500 ends in the first frame after 500 ms, whatever the player
// clicks; input=2 drops it while skipping; input=1 also ends on proceed.
TEST_F(FrameTest, TimedWait) {
  ASSERT_TRUE(Start("[wait time=500]\n[debugprint data=end]\n"));
  Frame(); // frame 1, t = 17: the deadline is 517
  std::string said;
  while (said.empty() && frame < 100) said = Frame(frame % 2 ? std::set<int>{RET} : std::set<int>{LB});
  EXPECT_EQ(said, "end");
  EXPECT_EQ(frame, 32); // t = 517 at frame 31 is not yet past it

  ASSERT_TRUE(Start("[skip unread=1]\n[exec command=skip]\n[wait time=500 input=2]\n[debugprint data=x]\n"
                    "[exec command=skip]\n[wait time=500 input=2]\n[debugprint data=y]\n"));
  EXPECT_EQ(Frame(), "x");
  EXPECT_EQ(Idle(30), "");
  EXPECT_EQ(Frame(), "y");

  ASSERT_TRUE(Start("[wait time=3000 input=1]\n[debugprint data=z]\n"));
  Frame();
  EXPECT_EQ(State(), COrvanta::STATUS_CLICK_WAIT);
  EXPECT_EQ(Idle(10), "");
  EXPECT_EQ(Frame({LB}), "z");
}

// Waits with a condition of their own: appear, vanish, a sound or a layer
// that does not play end at the next check; any other scenario and stop
// have no end of their own and stay put through any input.
TEST_F(FrameTest, ConditionWaitsAndStop) {
  for (const char* wait : {"[wait scenario=1]", "[wait scenario=2]", "[wait se=voice]", "[wait video=bg]"}) {
    ASSERT_TRUE(Start(std::string(wait) + "\n[debugprint data=on]\n"));
    EXPECT_EQ(Frame(), "") << wait;
    EXPECT_EQ(State(), COrvanta::STATUS_WAITING) << wait;
    EXPECT_EQ(Frame(), "on") << wait;
  }
  for (const char* wait : {"[wait scenario=3]", "[stop]"}) {
    ASSERT_TRUE(Start(std::string(wait) + "\n[debugprint data=never]\n"));
    std::string said = Frame();
    for (int key : {LB, RET, SPACE, RB, ESC})
      said += Press(key);
    said += Idle(120);
    EXPECT_EQ(said, "") << wait;
    EXPECT_NE(State(), COrvanta::STATUS_EXITING) << wait;
  }
}

// The end of a called file returns to the caller; a caret index outside
// its file (negative included) is the end of the file.
TEST_F(FrameTest, EndOfFileAndIndexOutOfRange) {
  Write("sub.iet", "[debugprint data=sub]\n");
  ASSERT_TRUE(Start("[call file=sub.iet]\n[debugprint data=back]\n[@]\n[debugprint data=x]\n"));
  EXPECT_EQ(Frame(), "sub back");
  for (int32_t index : {-1, -100000, 4, 1000}) {
    ASSERT_FALSE(engine->Call("sub.iet", ""));
    engine->Caret().index = index;
    EXPECT_EQ(Frame(), "") << index;
    EXPECT_EQ(State(), COrvanta::STATUS_CLICK_WAIT) << index; // back in the wait it called from
  }
  engine->Caret().index = -5;
  engine->SetState(COrvanta::STATUS_RUNNING);
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(State(), COrvanta::STATUS_EXITING);
}

// A handler offered while the interpreter may be disturbed runs at once;
// otherwise it waits for EndWait, which also resumes the interrupted wait.
TEST_F(FrameTest, HandlerGate) {
  Write("h.iet", "*go\n[debugprint data=handled]\n[return]\n");
  ASSERT_TRUE(Start("[hide allow=1]\n[@]\n[debugprint data=after]\n"));
  Frame();
  CScriptBlock handler("setonclick", 5);
  handler.parameters = {{"file", "h.iet"}, {"label", "go"}, {"call", "1"}};

  EXPECT_EQ(Frame({SPACE}), ""); // hide
  EXPECT_EQ(State(), COrvanta::STATUS_HIDDEN);
  engine->OfferHandler(handler);
  EXPECT_EQ(Idle(3), "");
  EXPECT_EQ(State(), COrvanta::STATUS_HIDDEN);
  EXPECT_EQ(Frame({RET}), ""); // shows again; the held handler calls h.iet
  EXPECT_EQ(State(), COrvanta::STATUS_RUNNING);
  EXPECT_EQ(Frame(), "handled");
  EXPECT_EQ(State(), COrvanta::STATUS_CLICK_WAIT); // the click wait goes on
  EXPECT_EQ(Idle(3), "");

  engine->OfferHandler(handler);
  EXPECT_EQ(Frame(), "handled");
  EXPECT_EQ(State(), COrvanta::STATUS_CLICK_WAIT);
  EXPECT_EQ(Frame({LB}), "after");
}

// A handler tag alone runs above the current position and returns to it.
TEST_F(FrameTest, HandlerTagReturnsToWait) {
  Write("macro.iet", "*greet\n[debugprint data=\"$'hi ' + who\"]\n[return]\n");
  ASSERT_TRUE(Start("[@]\n[debugprint data=after]\n"));
  Frame();
  CScriptBlock handler("setonpush", 1);
  handler.parameters = {{"handler", "greet"}, {"who", "you"}};
  EXPECT_FALSE(engine->RunHandler(handler));
  EXPECT_EQ(Frame(), "hi you");
  EXPECT_EQ(State(), COrvanta::STATUS_CLICK_WAIT);
  EXPECT_TRUE(engine->CallStack().empty());
  EXPECT_EQ(Frame({LB}), "after");
  EXPECT_TRUE(engine->RunHandler(CScriptBlock()));
}

// Push handlers fire during click waits and stop, lowest key first, but
// not during a plain wait.
TEST_F(FrameTest, PushHandlers) {
  Write("p.iet", "*a\n[debugprint data=A]\n[@]\n*b\n[debugprint data=B]\n[@]\n");
  for (const char* wait : {"[@]", "[stop]", "[wait scenario=3]"}) {
    ASSERT_TRUE(Start(std::string(wait) + "\n"));
    Frame();
    CScriptBlock a("setonpush", 1), b("setonpush", 1);
    a.parameters = {{"file", "p.iet"}, {"label", "a"}};
    b.parameters = {{"file", "p.iet"}, {"label", "b"}};
    engine->Events().PushHandlers()[70] = a;
    engine->Events().PushHandlers()[66] = b;
    bool polled = std::string(wait) != "[wait scenario=3]";
    EXPECT_EQ(Frame({70, 66}), "") << wait; // the handler jumps; its blocks run next frame
    EXPECT_EQ(Frame(), polled ? "B" : "") << wait;
  }
}
