// What the var tag reads from the engine: the full-screen state comes from
// the window the engine is told about, and is 0 without one.
#include "EngineFixture.h"

using namespace orvanta;
using orvanta::test::EngineTest;

TEST_F(EngineTest, FullScreenFollowsTheWindow) {
  ASSERT_TRUE(Start("[var name=f system=fullscreen]\n[debugprint data=$f]\n[@]\n"
                    "[var name=f system=fullscreen]\n[debugprint data=$f]\n"));
  EXPECT_EQ(Run(1), "main.iet(2): debugprint 0\n");
  engine->SetFullScreenQuery([] { return true; });
  engine->SetState(COrvanta::STATUS_RUNNING);
  EXPECT_EQ(Run(1), "main.iet(5): debugprint 1\n");
}
