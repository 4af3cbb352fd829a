// lyevent with its records, push handlers, the engine's handler slots and
// the sound completion handlers.
#include "engine/FrameFixture.h"

#include "GRAPHICS/Stage.h"

using namespace orvanta;
using namespace orvanta::test;

namespace {

class HandlerTagTest : public FrameTest {
protected:
  void Tag(const std::string& command, CScriptBlock::Parameters p) {
    CScriptBlock b(command, std::move(p), 1);
    engine->ExecuteBlock(b, false);
  }
  std::string ClickAt(int x, int y) {
    platform.cursorX = x;
    platform.cursorY = y;
    std::string said = Frame({LB});
    return said + Frame();
  }
  // The keys pressed in one frame; a push handler's tag runs in the next.
  std::string Push(std::set<int> keys) {
    Frame(std::move(keys));
    return Frame();
  }
  // The record of id as "command" or "command:mode" words.
  std::string Records(const std::string& id) {
    std::string words;
    auto it = engine->Stage().LayerRecords().Get().find(id);
    if (it == engine->Stage().LayerRecords().Get().end()) return words;
    for (const CScriptBlock& b : it->second) {
      if (!words.empty()) words += ' ';
      words += b.command;
      auto mode = b.parameters.find("mode");
      if (mode != b.parameters.end()) words += ":" + mode->second;
    }
    return words;
  }
};

CScriptBlock::Parameters Lyevent(const std::string& id, const std::string& mode) {
  return {{"id", id}, {"type", "click"}, {"mode", mode}, {"handler", "debugprint"}, {"data", "hit"}};
}

} // namespace

// Each mode changes the handler and leaves in the record only what a load
// must replay: one init, at most one disable.
TEST_F(HandlerTagTest, LyeventModes) {
  ASSERT_TRUE(Start("[lyc id=a width=50 height=50 color=ffffff]\n[flip]\n[stop]\n"));
  Frame();
  struct {
    const char* mode;
    const char* said;
    const char* records;
  } steps[] = {
      {"init", "hit", "lyc lyevent:init"},
      {"disable", "", "lyc lyevent:init lyevent:disable"},
      {"disable", "", "lyc lyevent:init lyevent:disable"},
      {"enable", "hit", "lyc lyevent:init"},
      {"init", "hit", "lyc lyevent:init"},
      {"disable", "", "lyc lyevent:init lyevent:disable"},
      {"init", "hit", "lyc lyevent:init"}, // init enables again
      {"reset", "", "lyc"},
      {"other", "", "lyc"},
  };
  for (auto s : steps) {
    Tag("lyevent", Lyevent("a", s.mode));
    EXPECT_EQ(ClickAt(10, 10), s.said) << s.mode;
    EXPECT_EQ(Records("a"), s.records) << s.mode;
  }

  // Unknown id, missing id and unknown type change nothing.
  Tag("lyevent", Lyevent("a", "init"));
  Tag("lyevent", Lyevent("b", "disable"));
  Tag("lyevent", {{"type", "click"}, {"mode", "disable"}});
  Tag("lyevent", {{"id", "a"}, {"type", "push"}, {"mode", "disable"}});
  EXPECT_EQ(ClickAt(10, 10), "hit");
  EXPECT_EQ(Records("a"), "lyc lyevent:init");
}

// Disabling on a pure set reaches the layers below it now, not later ones.
TEST_F(HandlerTagTest, LyeventOnSet) {
  ASSERT_TRUE(Start("[lyc id=s.x width=50 height=50 color=ffffff]\n"
                    "[setonclick id=s.x handler=debugprint data=x]\n"
                    "[lyevent id=s type=click mode=disable]\n"
                    "[lyc id=s.y width=50 height=50 color=ffffff]\n[lyprop id=s.y left=100]\n"
                    "[setonclick id=s.y handler=debugprint data=y]\n[flip]\n[stop]\n"));
  Frame();
  EXPECT_EQ(ClickAt(10, 10), "");
  EXPECT_EQ(ClickAt(110, 10), "y");
  Tag("lyevent", {{"id", "s"}, {"type", "click"}, {"mode", "enable"}});
  EXPECT_EQ(ClickAt(10, 10), "x");
}

// Keys pressed in one frame: only the lowest key's handler runs.
TEST_F(HandlerTagTest, PushHandlersInKeyOrder) {
  ASSERT_TRUE(Start("[setonpush key=66 handler=debugprint data=B]\n"
                    "[setonpush key=65 handler=debugprint data=A]\n[stop]\n"));
  Frame();
  EXPECT_EQ(Push({65, 66}), "A");
  Tag("setonpush", {{"key", "65"}, {"handler", "debugprint"}, {"data", "A2"}});
  EXPECT_EQ(Push({65, 66}), "A2");
  Tag("delonpush", {{"key", "65"}});
  EXPECT_EQ(Push({65, 66}), "B");
  EXPECT_EQ(engine->Events().PushHandlers().size(), 1u);
}

// Every seton/delon pair reaches its own slot; a slot runs on its change.
TEST_F(HandlerTagTest, Slots) {
  const char* names[CEventTags::SLOT_COUNT] = {
      "automodein", "automodeout", "commandskipin", "commandskipout", "controlskipin", "controlskipout",
      "hidein", "hideout", "backlogin", "backlogout", "dirchg"};
  ASSERT_TRUE(Start("[stop]\n"));
  Frame();
  for (int slot = 0; slot < CEventTags::SLOT_COUNT; ++slot) {
    std::string name = names[slot];
    Tag("seton" + name, {{"label", name}});
    for (int other = 0; other < CEventTags::SLOT_COUNT; ++other)
      EXPECT_EQ(engine->Events().Slot(other).command, other == slot ? "seton" + name : "") << name;
    EXPECT_EQ(engine->Events().Slot(slot).parameters.at("file"), "main.iet");
    Tag("delon" + name, {});
    EXPECT_TRUE(engine->Events().Slot(slot).command.empty()) << name;
  }

  Tag("setonautomodein", {{"handler", "debugprint"}, {"data", "auto"}});
  engine->Modes().SetAutomode(true, true);
  EXPECT_EQ(Frame(), "auto");
  engine->Modes().SetAutomode(false, true);
  Tag("delonautomodein", {});
  engine->Modes().SetAutomode(true, true);
  EXPECT_EQ(Frame(), "");
}

// Sound completion handlers wait for the sound manager: one global, one per
// channel id.
TEST_F(HandlerTagTest, SoundFinishHandlers) {
  ASSERT_TRUE(Start("[setonsoundfinish label=done]\n[setonsoundfinish id=bgm handler=x]\n"
                    "[setonsoundfinish id=\"\" handler=y]\n[stop]\n"));
  Frame();
  const auto& handlers = engine->Events().SoundFinishHandlers();
  ASSERT_EQ(handlers.size(), 2u);
  EXPECT_EQ(handlers.at("").parameters.at("file"), "main.iet");
  EXPECT_EQ(handlers.at("bgm").parameters.at("handler"), "x");
  Tag("delonsoundfinish", {{"id", "bgm"}});
  EXPECT_EQ(handlers.count("bgm"), 0u);
  Tag("delonsoundfinish", {});
  EXPECT_TRUE(handlers.empty());
}
