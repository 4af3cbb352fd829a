#include "ParseHelper.h"

#include "script/Compute.h"
#include "script/OrvantaVariables.h"
#include "script/ParameterExpression.h"

#include <gtest/gtest.h>

using namespace orvanta;

// The kept script gives back the blocks the parser saw: values with
// escapes, values of inserted texts (parsed from a copy that is gone by
// then) and the lua source, from a text the script keeps.
TEST(Script, KeepsItsText) {
  std::string text =
      "[&autoinsert target=lineend command=\"[p v=ins]\"]"
      "a\\[b\n"
      "[k v=\"x\\\"y\" w=plain 1word]\n"
      "[lua]\nx=1\n[/lua]\n"
      "[if estimate=1]\n[/if]";
  COrvantaParser parser(nullptr);
  parser.Load(text, Utf8);
  text.assign(text.size(), '#');
  parser.Parse();
  std::unique_ptr<CScript> script = parser.TakeScript();
  std::string dump;
  for (std::size_t i = 0; i < script->size(); ++i) dump += (*script)[i].ToDiagnostic("", "") + "\n";
  EXPECT_EQ(dump,
            "(1): [print data=\"a[b\"] \n"
            "(1): [p v=\"ins\"] \n"
            "(2): [k 0=\"1word\" v=\"x\"y\" w=\"plain\"] \n"
            "(5): [lua script=\"\nx=1\n\"] \n"
            "(6): [if \vindex=\"5\" estimate=\"1\"] \n");
}

// Writing into a block that held other values; the jump target stands
// in key order, and replaces a parameter of its name written in the
// script; the kept expressions follow the positions around it.
TEST(Script, MaterialiseAndExpressions) {
  const std::string text = "[if \x01k=$a estimate=$b]\n[/if]\n[if \vindex=$c z=$a]\n[/if]";
  COrvantaParser parser(nullptr);
  parser.Init(text, Utf8);
  parser.Parse();
  const CScript& script = parser.GetScript();
  CScriptBlock b("old", {{"a", "long value that is not short"}, {"b", "c"}, {"c", "d"}, {"d", "e"}}, 9);
  script.Materialise(0, b);
  EXPECT_EQ(b.ToDiagnostic("", ""), "(1): [if \x01k=\"$a\" \vindex=\"1\" estimate=\"$b\"] ");
  script.Materialise(1, b);
  EXPECT_EQ(b.ToDiagnostic("", ""), "(3): [if \vindex=\"2\" z=\"$a\"] ");

  COrvantaVariables vars;
  vars.SetString("a", "A");
  vars.SetString("b", "B");
  vars.SetString("c", "C");
  auto evaluate = [&](std::size_t i, std::size_t pos) {
    std::string out = "previous";
    script.Evaluate(i, pos, vars, out);
    return out;
  };
  for (int round = 0; round < 2; ++round) { // compiled, then kept
    EXPECT_EQ(evaluate(0, 0), "A");
    EXPECT_EQ(evaluate(0, 2), "B");
    EXPECT_EQ(evaluate(1, 1), "A");
  }
}

// The kept code follows the store's quote set and charset; further '$'
// evaluate the text the previous level gave.
TEST(Script, KeptExpressionsFollowTheStore) {
  const std::string text = "[p v=\"$'a'+1\" w=\"$$e\" x=\"plain\"]";
  COrvantaParser parser(nullptr);
  parser.Init(text, ShiftJis);
  parser.Parse();
  const CScript& script = parser.GetScript();
  COrvantaVariables vars;
  vars.SetString("e", "i*3");
  vars.SetInt("i", 5);
  std::string out;
  script.Evaluate(0, 0, vars, out);
  EXPECT_EQ(out, "1"); // no quotes: 'a' is a name
  vars.AddQuote('\'');
  script.Evaluate(0, 0, vars, out);
  EXPECT_EQ(out, "a1");
  script.Evaluate(0, 1, vars, out);
  EXPECT_EQ(out, "15");
  script.Evaluate(0, 2, vars, out);
  EXPECT_EQ(out, "plain");
}

// Blocks that repeat an expression share its code; texts that differ only
// where the cheap hash does not look keep their own.
TEST(Script, RepeatedExpressionsShareTheirCode) {
  std::string text;
  const char* values[] = {"$a+1", "$b+1", "$a+1", "$a+2", "$b+1", "$a+1", "$c*3", "$$e"};
  for (const char* v : values) text += std::string("[p v=\"") + v + "\"]\n";
  COrvantaParser parser(nullptr);
  parser.Init(text, ShiftJis);
  parser.Parse();
  const CScript& script = parser.GetScript();
  COrvantaVariables vars;
  vars.SetInt("a", 10);
  vars.SetInt("b", 20);
  vars.SetInt("c", 3);
  vars.SetString("e", "a-b");
  const char* want[] = {"11", "21", "11", "12", "21", "11", "9", "-10"};
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < std::size(values); ++i) {
      std::string out;
      script.Evaluate(i, 0, vars, out);
      EXPECT_EQ(out, want[i]) << values[i] << " round " << round;
    }
  }
}
