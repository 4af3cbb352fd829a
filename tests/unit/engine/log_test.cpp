// The engine log: levels, modes, secrets, line length and the memory cap.
#include "EngineFixture.h"

using namespace orvanta;
using orvanta::test::EngineTest;

// The tag trace (level 3) shows values as written and evaluated results,
// hides internal parameters and engine-internal tags, and never shows
// the value of a parameter named pass or key.
TEST_F(EngineTest, TraceMasksSecrets) {
  CDynamicVariables::Instance().Set("ini.DebugLevel", 3);
  ASSERT_TRUE(Start("[var name=s data=hunter2]\n"
                    "[debugprint level=4 data=\"$s\" pass=\"$s\" key=hunter2 keys=$s]\n"
                    "[loop estimate=0]\n[/loop]\n"));
  EXPECT_EQ(Run(), "main.iet(1): var data=\"hunter2\" name=\"s\"\n"
                   "main.iet(2): debugprint data=\"$s\"(hunter2) key=\"***\" keys=\"$s\"(hunter2)"
                   " level=\"4\" pass=\"***\"(***)\n"
                   "main.iet(3): loop estimate=\"0\"\n");
}

TEST_F(EngineTest, ModesAndLevels) {
  ASSERT_TRUE(Start("[debugprint data=a]\n[debugprint level=1 data=b]\n[debugprint level=2 data=c]\n"
                    "[debug level=2]\n[debugprint level=2 data=d]\n[debug mode=0]\n"
                    "[debugprint level=0 data=e]\n[debug mode=2]\n[debugprint data=f]\n"));
  EXPECT_EQ(Run(), "main.iet(1): debugprint a\nmain.iet(2): debugprint b\n"
                   "main.iet(5): debugprint d\nmain.iet(9): debugprint f\n");
}

// One line holds at most 10,239 bytes of text.
TEST_F(EngineTest, LongLineIsCut) {
  ASSERT_TRUE(Start("[debugprint data=" + std::string(20000, 'x') + "]\n"));
  std::string log = Run();
  ASSERT_EQ(log.size(), 10240u);
  EXPECT_EQ(log.rfind("main.iet(1): debugprint xxx", 0), 0u);
  EXPECT_EQ(log.back(), '\n');
}

// Without a channel that sends it, debug mode 2 keeps the newest whole
// lines up to 1 MiB.
TEST_F(EngineTest, MemoryLogKeepsNewestMegabyte) {
  ASSERT_TRUE(Start(""));
  std::string filler(999, 'y');
  for (int i = 0; i < 3000; ++i) engine->Log(1, "%05d %s", i, filler.c_str());
  const std::string& log = engine->MemoryLog();
  EXPECT_LE(log.size(), COrvanta::kMemoryLogLimit);
  EXPECT_GT(log.size(), COrvanta::kMemoryLogLimit - 1006);
  EXPECT_EQ(log.size() % 1006, 0u) << "whole lines only";
  EXPECT_EQ(log.rfind("02999 ", log.size() - 1006), log.size() - 1006);
}
