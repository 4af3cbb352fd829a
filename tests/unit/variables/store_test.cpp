/*
 * Tests for the variable store: reads of missing names, Erase of a name or its dotted group, and
 * how integer and text writes compare with the held value. They also cover the global dirty flag,
 * local scopes hiding the global store, and copying out as text. The last tests check the engine's
 * s. variables and BuildDate's date layout. Most cases are tables whose comment or name states the
 * rule being checked.
 */
#include "script/OrvantaVariables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace orvanta;

TEST(Variables, MissingNamesReadAsZeroAndCreateNothing) {
  COrvantaVariables vars;
  EXPECT_EQ(vars.GetInt("none"), 0);
  EXPECT_EQ(vars.GetString("none"), "");
  EXPECT_EQ(vars.Find("none"), nullptr);
  // GetInt and GetString create nothing, unlike naming a variable inside an expression.
  EXPECT_TRUE(vars.Variables().empty());
}

TEST(Variables, Erase) {
  struct {
    const char* name;
    std::vector<std::string> left;
  } cases[] = {
      {"a", {"ab", "b", "b.0"}},                    // no a: the group a.* goes
      {"b", {"a.size", "a.0", "a.x.y", "ab", "b.0"}}, // b exists: only b goes
      {"a.x", {"a.size", "a.0", "ab", "b", "b.0"}},
      {"zz", {"a.size", "a.0", "a.x.y", "ab", "b", "b.0"}},
      {"", {}},
  };
  // If the name exists, only it is erased. Otherwise every name beginning with the name plus '.'
  // goes, so a removes a.size, a.0 and a.x.y but not ab. The empty name clears everything.
  for (auto& c : cases) {
    CVariables vars;
    for (const char* n : {"a.size", "a.0", "a.x.y", "ab", "b", "b.0"}) vars.SetInt(n, 1);
    vars.Erase(c.name);
    std::vector<std::string> left;
    for (auto& kv : vars.Variables()) left.push_back(kv.first);
    std::sort(left.begin(), left.end());
    std::sort(c.left.begin(), c.left.end());
    EXPECT_EQ(left, c.left) << "erase " << c.name;
  }
}

TEST(Variables, WritingTheHeldValueChangesNothing) {
  COrvantaVariables vars;
  vars.SetString("t", "5");
  vars.SetInt("t", 5);
  // Writing a value equal to the held one in the other form keeps the held type: text "5", then
  // integer 5, stays text.
  EXPECT_TRUE(vars.Find("t")->IsString());
  vars.SetInt("i", 5);
  vars.SetString("i", "5");
  EXPECT_FALSE(vars.Find("i")->IsString());
  // An integer write over a different text is a change, even when the text
  // reads as that integer.
  struct { const char* held; int32_t written; } changes[] = {
      {"abc", 0}, {"05", 5}, {" 5", 5}, {"0x5", 5}, {"", 0}, {"5x", 5},
  };
  for (auto& c : changes) {
    vars.SetString("v", c.held);
    vars.SetInt("v", c.written);
    const CVariant* v = vars.Find("v");
    EXPECT_FALSE(v->IsString()) << c.held;
    // The integer replaces the text entirely, even for " 5" or "0x5", which already read as 5.
    EXPECT_EQ(v->GetString(), IntToString(c.written)) << c.held;
  }
}

TEST(Variables, GlobalDirtyFlag) {
  COrvantaVariables vars;
  // Each case starts with the flag cleared. Only a changed g. value in the global store sets it.
  // Repeating an integer, or writing it as its own text, leaves it alone. Naming a missing g.
  // variable in an expression creates it and so sets the flag. Writes into a local scope do not.
  struct { const char* what; std::function<void()> write; bool dirty; } cases[] = {
      {"new g. integer", [&] { vars.SetInt("g.a", 0); }, true},
      {"same g. integer", [&] { vars.SetInt("g.a", 0); }, false},
      {"g. integer as its text", [&] { vars.SetString("g.a", "0"); }, false},
      {"other g. value", [&] { vars.SetString("g.a", "x"); }, true},
      {"integer over other text", [&] { vars.SetInt("g.a", 0); }, true},
      {"s. write", [&] { vars.SetInt("s.a", 3); }, false},
      {"game write", [&] { vars.SetInt("ga", 3); }, false},
      {"naming a missing g. variable", [&] { vars.Evaluate("g.b"); }, true},
      {"naming an existing one", [&] { vars.Evaluate("g.b+1"); }, false},
      {"a local g. write", [&] {
         vars.PushLocalScope();
         vars.GetLocalScope()->SetInt("g.c", 1);
         vars.PopLocalScope();
       }, false},
  };
  for (auto& c : cases) {
    vars.SetGlobalDirty(false);
    c.write();
    EXPECT_EQ(vars.IsGlobalDirty(), c.dirty) << c.what;
  }
}

TEST(Variables, LocalScopes) {
  COrvantaVariables vars;
  vars.AddQuote('\'');
  vars.SetCharset(Utf8);
  vars.SetInt("x", 5);
  EXPECT_EQ(vars.GetLocalScope(), nullptr);
  // Popping with no scope pushed must do nothing.
  vars.PopLocalScope(); // nothing to pop

  vars.PushLocalScope();
  COrvantaVariables* outer = vars.GetLocalScope();
  ASSERT_NE(outer, nullptr);
  // A pushed scope inherits the store's charset.
  EXPECT_EQ(outer->GetCharset(), Utf8);
  outer->SetString("x", "1");
  outer->SetString("only", "o");
  // Reads and expressions look in the innermost scope first, so the local x reads "1".
  EXPECT_EQ(vars.GetString("x"), "1");
  EXPECT_EQ(vars.Evaluate("x+1"), "2");

  vars.PushLocalScope(); // only the innermost scope is visible
  // A second scope hides the first, so reads fall through to the global store, where x is 5.
  EXPECT_EQ(vars.GetInt("x"), 5);
  EXPECT_EQ(vars.Find("only"), nullptr);
  vars.PopLocalScope();

  // Writes through the store reach the global even when hidden by a local.
  vars.SetInt("x", 6);
  // The read is still answered by the local x.
  EXPECT_EQ(vars.GetString("x"), "1");
  // A name created by an expression goes to the global store.
  vars.Evaluate("made");
  // The qualified call checks only the scope's own map, bypassing the store's scope lookup.
  EXPECT_EQ(outer->CVariables::Find("made"), nullptr);

  vars.PopLocalScope();
  // After the pop the global x is 6 and names that existed only in the scope are gone.
  EXPECT_EQ(vars.GetInt("x"), 6);
  EXPECT_TRUE(vars.Find("made"));
  EXPECT_EQ(vars.Find("only"), nullptr);
}

TEST(Variables, CopyAllAsTextHasOnlyTheGlobalStore) {
  COrvantaVariables vars;
  vars.SetInt("a", -3);
  vars.SetString("g.b", "x");
  vars.PushLocalScope();
  vars.GetLocalScope()->SetInt("local", 1);
  std::map<std::string, std::string> all;
  vars.CopyAllAsText(all);
  // Integers are written as their text, and local scope contents are left out.
  EXPECT_EQ(all, (std::map<std::string, std::string>{{"a", "-3"}, {"g.b", "x"}}));
}

TEST(Variables, EngineVariables) {
  COrvantaVariables vars;
  vars.SetEngineDefaults();
  EXPECT_EQ(vars.GetInt("s.bgmvol"), 1000);
  EXPECT_EQ(vars.GetInt("s.sevol"), 1000);
  EXPECT_EQ(vars.GetInt("s.automodewait"), 1000);
  vars.SetInt("s.status.automode", 1);
  // These fields set s.opengles2capable, s.datapath and s.savepath. The call also resets every
  // s.status value to 0, as the earlier automode 1 shows.
  vars.SetEngineVariables({false, "/games/demo", "/saves/demo"});
  struct { const char* name; const char* value; } cases[] = {
      {"s.opengles2capable", "0"}, {"s.engineversion", "1608"},
      {"s.minimumsupportversion", "1103"}, {"s.savedataversion", "1000"},
      {"s.datapath", "/games/demo"}, {"s.savepath", "/saves/demo"},
      {"s.status.automode", "0"}, {"s.status.commandskip", "0"},
      {"s.status.controlskip", "0"}, {"s.status.alreadyread", "0"},
  };
  for (auto& c : cases) EXPECT_EQ(vars.GetString(c.name), c.value) << c.name;
  EXPECT_FALSE(vars.GetString("s.copyright").empty());
  // 24 characters is the width of BuildDate's layout, such as "Thu Apr 18 04:29:48 2013".
  EXPECT_EQ(vars.GetString("s.builddate").size(), 24u);
  // Engine variables are all s. names, so setting them does not mark the global store dirty.
  EXPECT_FALSE(vars.IsGlobalDirty());
}

TEST(Variables, BuildDate) {
  // BuildDate takes date and time strings in the "Mmm dd yyyy" and "hh:mm:ss" forms. It adds the
  // weekday computed from the date and reorders into the weekday-month-day-time-year layout. The
  // space-padded day is kept, and an unknown month gives empty text.
  EXPECT_EQ(BuildDate("Apr 18 2013", "04:29:48"), "Thu Apr 18 04:29:48 2013");
  EXPECT_EQ(BuildDate("Jan  1 2024", "00:00:00"), "Mon Jan  1 00:00:00 2024");
  EXPECT_EQ(BuildDate("Feb 29 2000", "23:59:59"), "Tue Feb 29 23:59:59 2000");
  EXPECT_EQ(BuildDate("Foo 1 2000", "00:00:00"), "");
}
