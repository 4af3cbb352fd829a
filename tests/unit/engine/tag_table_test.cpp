// The tag table: a handler registered on the engine runs for its tag with
// the evaluated parameters, and a name keeps its first handler.
#include "EngineFixture.h"

#include <vector>

using namespace orvanta;
using orvanta::test::EngineTest;

TEST_F(EngineTest, RegisteredHandlersRunForTheirTag) {
  ASSERT_TRUE(Start("[var name=x data=7]\n[probe value=$x]\n[jump label=none]\n[probe value=end]\n"));
  std::vector<std::string> seen;
  engine->RegisterTag("probe", [&seen](CScriptBlock& b, bool internal) {
    seen.push_back(Param(b, "value") + (internal ? "!" : ""));
  });
  // Taken already: the control family's jump stays.
  engine->RegisterTag("jump", [&seen](CScriptBlock&, bool) { seen.push_back("replaced"); });
  std::string log = Run();
  EXPECT_EQ(seen, (std::vector<std::string>{"7", "end"}));
  EXPECT_NE(log.find("label=\"none\""), std::string::npos) << log;
}
