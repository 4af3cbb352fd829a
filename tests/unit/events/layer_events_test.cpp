// Layer events through the engine's frame: clicks on overlapping layers,
// rollover and rollout, dragging, the hover state when a rollout handler
// arrives or a layer reappears, and handlers held by a waiting state.
#include "engine/FrameFixture.h"

#include "GRAPHICS/Stage.h"

using namespace orvanta;
using namespace orvanta::test;

namespace {

// "back" covers (0,0)-(99,99), "front" (50,50)-(149,149).
const std::string kTwoLayers =
    "[lyc id=back width=100 height=100 color=ff0000]\n"
    "[lyc id=front width=100 height=100 color=00ff00]\n"
    "[lyprop id=front left=50 top=50]\n";

class EventTest : public FrameTest {
protected:
  void Tag(const std::string& command, CScriptBlock::Parameters p) {
    CScriptBlock b(command, std::move(p), 1);
    engine->ExecuteBlock(b, false);
  }
  // One frame with the pointer at (x, y) and the given keys down.
  std::string At(int x, int y, std::set<int> down = {}) {
    platform.cursorX = x;
    platform.cursorY = y;
    return Frame(std::move(down));
  }
  // Press and release at (x, y).
  std::string ClickAt(int x, int y) { return Path({{x, y}}, true); }
  // The pointer through points, one frame each (pressed and released at
  // each when click); what was said, in order.
  std::string Path(std::initializer_list<std::pair<int, int>> points, bool click = false) {
    std::string all;
    auto add = [&all](const std::string& more) {
      if (!more.empty()) all += (all.empty() ? "" : " ") + more;
    };
    for (auto [x, y] : points) {
      if (click) add(At(x, y, {LB}));
      add(At(x, y));
    }
    return all;
  }
  std::shared_ptr<CLayerSet> Layer(const std::string& id) { return engine->Stage().Root()->GetLayer(id); }
};

} // namespace

// Without penetration only the front-most layer's click handler runs. A
// penetrating handler always runs; the front fires first, so its call lies
// deeper on the stack and the back's call prints first.
TEST_F(EventTest, OverlappingClicks) {
  struct {
    const char* front;
    const char* back;
    const char* both; // said for a click where the layers overlap
  } cases[] = {
      {"", "", "front"},
      {"penetration=0", "", "front"},
      {"penetration=1", "", "back front"},
      {"", "penetration=1", "back front"},
  };
  for (auto c : cases) {
    ASSERT_TRUE(Start(kTwoLayers + "[setonclick id=back label=back call=1 " + c.back +
                      "]\n[setonclick id=front label=front call=1 " + c.front + "]\n[flip]\n[stop]\n"
                      "*back\n[debugprint data=back]\n[return]\n*front\n[debugprint data=front]\n[return]\n"));
    At(300, 300);
    EXPECT_EQ(ClickAt(70, 70), c.both) << c.front << " / " << c.back;
    EXPECT_EQ(ClickAt(70, 70), c.both) << "the consumed flag lasts one frame";
    EXPECT_EQ(ClickAt(20, 20), "back");
    EXPECT_EQ(ClickAt(120, 120), "front");
    EXPECT_EQ(ClickAt(300, 300), "");
    EXPECT_EQ(State(), COrvanta::STATUS_STOPPED);
  }
}

// A non-penetrating rollover is consumed by the front layer, yet the back
// layer's hover state still follows the pointer: moving on to the back
// alone reports no rollover there.
TEST_F(EventTest, RolloverAndRollout) {
  ASSERT_TRUE(Start(kTwoLayers +
                    "[setonrollover id=back handler=debugprint data=back-over]\n"
                    "[setonrollout id=back handler=debugprint data=back-out]\n"
                    "[setonrollover id=front handler=debugprint data=front-over]\n"
                    "[setonrollout id=front handler=debugprint data=front-out]\n[flip]\n[stop]\n"));
  EXPECT_EQ(At(300, 300), "");
  EXPECT_EQ(At(70, 70), "front-over");
  EXPECT_EQ(At(71, 71), "");
  EXPECT_EQ(At(20, 20), "front-out");
  EXPECT_EQ(At(300, 300), "back-out");
  EXPECT_EQ(At(120, 120), "front-over");
}

// Press on a draggable layer: dragin; every later frame with the button
// held moves the layer with the pointer and reports drag; the release
// reports dragout. A draggable layer never reports a click.
TEST_F(EventTest, Drag) {
  ASSERT_TRUE(Start("[lyc id=d width=40 height=40 color=0000ff]\n[lyprop id=d draggable=1]\n"
                    "[setonclick id=d handler=debugprint data=click]\n"
                    "[setondragin id=d handler=debugprint data=in]\n"
                    "[setondrag id=d handler=debugprint data=drag]\n"
                    "[setondragout id=d handler=debugprint data=out]\n[flip]\n[stop]\n"));
  At(10, 10);
  EXPECT_EQ(At(10, 10, {LB}), "in");
  EXPECT_EQ(At(15, 12, {LB}), "drag");
  EXPECT_EQ(Layer("d")->GetLeft(), 5);
  EXPECT_EQ(Layer("d")->GetTop(), 2);
  EXPECT_EQ(At(30, 40, {LB}), "drag");
  EXPECT_EQ(At(32, 40), "out");
  EXPECT_EQ(Layer("d")->GetLeft(), 22);
  EXPECT_EQ(Layer("d")->GetTop(), 30);
  EXPECT_EQ(At(32, 40), "");
  // Outside the layer a press starts nothing.
  EXPECT_EQ(At(100, 100, {LB}), "");
  EXPECT_EQ(At(120, 100, {LB}), "");
  EXPECT_EQ(Layer("d")->GetLeft(), 22);
}

// No rollout is reported for where the pointer is when a rollout handler
// is installed, nor when a hidden layer is shown again.
TEST_F(EventTest, RolloutHoverPriming) {
  ASSERT_TRUE(Start("[lyc id=a width=50 height=50 color=ffffff]\n[flip]\n[stop]\n"));
  const CScriptBlock::Parameters out = {{"id", "a"}, {"handler", "debugprint"}, {"data", "out"}};

  // Installed while the pointer is over the layer: only leaving counts.
  At(10, 10);
  Tag("setonrollout", out);
  EXPECT_EQ(Path({{10, 10}, {20, 20}}), "");
  EXPECT_EQ(At(90, 90), "out");

  // The hover state left over from removed handlers is not used.
  Tag("delonrollout", {{"id", "a"}});
  Tag("setonrollover", {{"id", "a"}, {"handler", "debugprint"}, {"data", "over"}});
  EXPECT_EQ(At(10, 10), "over");
  Tag("delonrollover", {{"id", "a"}});
  At(90, 90);
  Tag("setonrollout", out);
  EXPECT_EQ(At(90, 90), "");
  EXPECT_EQ(Path({{10, 10}, {90, 90}}), "out");

  // Hidden while the pointer was over it, shown after the pointer left.
  At(10, 10);
  Tag("lyprop", {{"id", "a"}, {"visible", "0"}});
  Tag("flip", {});
  At(90, 90);
  Tag("lyprop", {{"id", "a"}, {"visible", "1"}});
  Tag("flip", {});
  EXPECT_EQ(At(90, 90), "");
  EXPECT_EQ(Path({{10, 10}, {90, 90}}), "out");
}

// A click while the interpreter is in a state that must not be disturbed
// (here the transition wait) is held until the wait ends, then runs
// before the script goes on.
TEST_F(EventTest, ClickHeldDuringTransitionWait) {
  ASSERT_TRUE(Start("[keyconfig role=0 keys=13]\n[lyc id=a width=50 height=50 color=ffffff]\n"
                    "[setonclick id=a label=hit]\n[flip]\n[stop]\n*hit\n[debugprint data=hit]\n[stop]\n"));
  Frame();
  engine->Caret().Set(COrvanta::STATUS_TRANSITION);
  EXPECT_EQ(ClickAt(10, 10), "");
  EXPECT_EQ(Idle(3), "");
  // The proceed role ends the wait, whose frame is then over; the
  // handler's jump runs in the next.
  EXPECT_EQ(Frame({RET}), "");
  EXPECT_EQ(Frame(), "hit");
  EXPECT_EQ(State(), COrvanta::STATUS_STOPPED);
}

// A label without a file jumps in the file that was current when the
// handler was installed; the record keeps that file.
TEST_F(EventTest, LabelKeepsInstallingFile) {
  Write("sub.iet", "[setonclick id=a label=hit]\n[return]\n*hit\n[debugprint data=sub]\n[stop]\n");
  ASSERT_TRUE(Start("[lyc id=a width=50 height=50 color=ffffff]\n[call file=sub.iet]\n[flip]\n[stop]\n"
                    "*hit\n[debugprint data=main]\n[stop]\n"));
  Frame();
  EXPECT_EQ(ClickAt(10, 10), "sub");
  const auto& record = engine->Stage().LayerRecords().Get().at("a");
  ASSERT_EQ(record.size(), 2u);
  EXPECT_EQ(record[1].parameters.at("file"), "sub.iet");
}

// delon* removes one kind only; unknown ids are ignored silently.
TEST_F(EventTest, RemovingHandlers) {
  ASSERT_TRUE(Start("[lyc id=a width=50 height=50 color=ffffff]\n"
                    "[setonclick id=a handler=debugprint data=click]\n"
                    "[setonrollover id=a handler=debugprint data=over]\n"
                    "[setonclick id=nothing handler=debugprint data=x]\n[delonclick id=nothing]\n"
                    "[flip]\n[stop]\n"));
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(ClickAt(10, 10), "over click");
  Tag("delonclick", {{"id", "a"}});
  EXPECT_EQ(Path({{90, 90}, {10, 10}}, true), "over");
  EXPECT_EQ(engine->Stage().LayerRecords().Get().count("nothing"), 0u);
}
