// Conditions of if, elseif and loop read through a script: a number of any
// length is true when it is not zero.
#include "EngineFixture.h"

using orvanta::test::EngineTest;

TEST_F(EngineTest, ConditionsBeyond32Bits) {
  ASSERT_TRUE(Start("[if estimate=4294967296]\n[debugprint data=if]\n[/if]\n"
                    "[if estimate=0]\n[elseif estimate=\"$'-8589934592'\"]\n"
                    "[debugprint data=elseif]\n[/if]\n"
                    "[var name=c data=18446744073709551616]\n"
                    "[loop estimate=$c]\n[debugprint data=\"$'loop ' + c\"]\n"
                    "[var name=c data=0x1F]\n[/loop]\n"
                    "[if estimate=\" 000\"]\n[debugprint data=zero]\n[/if]\n"
                    "[debugprint data=end]\n"));
  EXPECT_EQ(Run(), "main.iet(2): debugprint if\n"
                   "main.iet(6): debugprint elseif\n"
                   "main.iet(10): debugprint loop 18446744073709551616\n"
                   "main.iet(16): debugprint end\n");
}
