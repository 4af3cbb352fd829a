// Run-time side of the compiled control structures.
#include "EngineFixture.h"

using namespace orvanta;
using orvanta::test::EngineTest;

namespace {
int Target(const CScriptBlock& b) {
  auto it = b.parameters.find(std::string(kIndexParameter));
  return it == b.parameters.end() ? -1 : Atoi(it->second);
}
} // namespace

// if A / elseif B / else / if: the compiled layout, and the one branch
// each pair of conditions takes.
TEST_F(EngineTest, IfChainLayoutAndBranches) {
  ASSERT_TRUE(Start("[if estimate=$a]\n[debugprint data=A]\n"
                    "[elseif estimate=$b]\n[debugprint data=B]\n"
                    "[else]\n[debugprint data=C]\n[/if]\n[debugprint data=end]\n"));
  const COrvanta::BlockList* blocks = engine->Blocks("main.iet");
  ASSERT_NE(blocks, nullptr);
  const struct {
    std::string_view command;
    int target;
  } layout[] = {{"if", 3},         {"debugprint", -1}, {kGotoCommand, 7},  {"elseif", 6},
                {"debugprint", -1}, {kGotoCommand, 7},  {"debugprint", -1}, {"debugprint", -1}};
  ASSERT_EQ(blocks->size(), std::size(layout));
  for (std::size_t i = 0; i < std::size(layout); ++i) {
    EXPECT_EQ((*blocks)[i].command, layout[i].command) << i;
    EXPECT_EQ(Target((*blocks)[i]), layout[i].target) << i;
  }

  const struct {
    const char* a;
    const char* b;
    const char* branch;
  } cases[] = {{"1", "0", "A"}, {"1", "1", "A"}, {"0", "1", "B"}, {"0", "0", "C"},
               {"x", "7", "B"}, {"", "", "C"},   {"-1", "0", "A"}};
  for (const auto& c : cases) {
    engine->Variables().SetString("a", c.a);
    engine->Variables().SetString("b", c.b);
    ASSERT_FALSE(engine->Jump("", ""));
    int line = *c.branch == 'A' ? 2 : *c.branch == 'B' ? 4 : 6;
    EXPECT_EQ(Run(), "main.iet(" + std::to_string(line) + "): debugprint " + c.branch +
                         "\nmain.iet(8): debugprint end\n")
        << c.a << "," << c.b;
    EXPECT_EQ(engine->State(), COrvanta::STATUS_EXITING);
  }
}

// A loop tests its condition before every pass; nested loops and chains
// inside them keep their own targets.
TEST_F(EngineTest, NestedLoops) {
  ASSERT_TRUE(Start("[var name=i data=0]\n"
                    "[loop estimate=\"$i < 3\"]\n"
                    "  [var name=j data=0]\n"
                    "  [loop estimate=\"$j < i\"]\n"
                    "    [if estimate=\"$j == 1\"]\n[debugprint data=\"$'one'\"]\n"
                    "    [else]\n[debugprint data=\"$i * 10 + j\"]\n[/if]\n"
                    "    [var name=j data=\"$j + 1\"]\n"
                    "  [/loop]\n"
                    "  [var name=i data=\"$i + 1\"]\n"
                    "[/loop]\n"
                    "[loop estimate=0]\n[debugprint data=never]\n[/loop]\n"
                    "[debugprint data=\"$i\"]\n"));
  EXPECT_EQ(Run(), "main.iet(8): debugprint 10\n"
                   "main.iet(8): debugprint 20\n"
                   "main.iet(6): debugprint one\n"
                   "main.iet(17): debugprint 3\n");
}

// A structure left open at the end of its file is reported when the file
// loads, at its opening line, and continues after the last block: the game
// ends instead of starting the file over.
TEST_F(EngineTest, OpenStructureAtEndOfFile) {
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"[debugprint data=top]\n[if estimate=0]\n[debugprint data=inside]\n",
       "main.iet(2): if に対応する /if が見つかりません。\n"},
      {"[debugprint data=top]\n[loop estimate=0]\n[debugprint data=inside]\n",
       "main.iet(2): loop に対応する /loop が見つかりません。\n"},
      {"[debugprint data=top]\n[if estimate=1]\n[else]\n[debugprint data=inside]\n",
       "main.iet(2): if に対応する /if が見つかりません。\n"},
  };
  for (const auto& [script, message] : cases) {
    ASSERT_TRUE(Start(script));
    std::string log = Run();
    EXPECT_EQ(log.rfind(std::string(message) + "main.iet(1): debugprint top\n", 0), 0u) << log;
    EXPECT_EQ(log.find("inside"), std::string::npos) << script;
    EXPECT_EQ(engine->State(), COrvanta::STATUS_EXITING) << script;
  }
}
