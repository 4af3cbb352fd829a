/*
 * Round-trip tests for saving and loading a variable store through CSerializer. Save and Load
 * carry the game variables, the quote set and the stack of local scopes. SavePrefixed writes only
 * the variables with a given prefix, under a number. LoadPrefixed reads back only blocks carrying
 * its number and merges them into the store. RoundTrip writes with one callback, then opens a
 * fresh serializer over the finished bytes for the other.
 */
#include "script/OrvantaVariables.h"

#include <gtest/gtest.h>

using namespace orvanta;

namespace {

// Writes with save, reads the finished bytes back with load.
template <class SaveFn, class LoadFn>
void RoundTrip(SaveFn save, LoadFn load) {
  CSerializer out;
  save(out);
  // Finish closes the written stream and hands over its bytes; reading starts only after writing
  // is complete.
  CBinaryStream::CMemoryInfo bytes = out.Finish();
  CSerializer in;
  in.Open(bytes.Data(), bytes.Size());
  load(in);
}

} // namespace

TEST(VariablesSave, SlotKeepsGameVariablesAndScopesAsText) {
  COrvantaVariables saved;
  saved.AddQuote('\'');
  saved.SetInt("a", 5);
  saved.SetString("b", "x y");
  saved.SetString("", "empty name");
  saved.SetInt("g.k", 1);
  saved.SetInt("s.v", 2);
  saved.SetInt("t.tmp", 3);
  saved.PushLocalScope();
  saved.GetLocalScope()->SetString("x", "outer");
  saved.PushLocalScope();
  saved.GetLocalScope()->SetInt("y", 2);

  COrvantaVariables loaded;
  loaded.SetCharset(Utf8);
  loaded.SetInt("t.old", 1);
  loaded.SetInt("g.other", 1);
  loaded.SetGlobalDirty(false);
  RoundTrip([&](CSerializer& s) { saved.Save(s); }, [&](CSerializer& s) { loaded.Load(s); });

  std::map<std::string, std::string> all;
  loaded.CopyAllAsText(all);
  // Only game variables travel: g., s. and t. names are not written, and the loaded store's own
  // t.old and g.other are gone after Load.
  EXPECT_EQ(all, (std::map<std::string, std::string>{{"a", "5"}, {"b", "x y"}, {"", "empty name"}}));
  // The integer a comes back as text.
  EXPECT_TRUE(loaded.Find("a")->IsString());
  // Load leaves the global dirty flag cleared.
  EXPECT_FALSE(loaded.IsGlobalDirty());
  EXPECT_EQ(loaded.Evaluate("'q'"), "q"); // the quote set came back

  ASSERT_EQ(loaded.LocalScopeCount(), 2u);
  // Restored scopes take the loading store's charset, not the saving store's default.
  EXPECT_EQ(loaded.GetLocalScope()->GetCharset(), Utf8);
  EXPECT_EQ(loaded.GetString("y"), "2");
  // Only the innermost scope is visible, so the outer x is hidden until that scope is popped.
  EXPECT_EQ(loaded.Find("x"), nullptr);
  loaded.PopLocalScope();
  EXPECT_EQ(loaded.GetString("x"), "outer");
  loaded.PopLocalScope();
  EXPECT_EQ(loaded.GetLocalScope(), nullptr);
}

TEST(VariablesSave, AbsentFieldsLeaveTheStoreAsItWas) {
  COrvantaVariables vars;
  vars.AddQuote('"');
  vars.SetInt("keep", 4);
  vars.PushLocalScope();
  // An empty stream leaves variables, quote characters and scopes exactly as they were.
  RoundTrip([](CSerializer&) {}, [&](CSerializer& s) { vars.Load(s); });
  EXPECT_EQ(vars.GetInt("keep"), 4);
  EXPECT_TRUE(vars.IsQuote('"'));
  EXPECT_EQ(vars.LocalScopeCount(), 1u);
}

TEST(VariablesSave, PrefixedMapsMergeWithoutTouchingTheDirtyFlag) {
  COrvantaVariables saved;
  saved.SetInt("g.a", 7);
  saved.SetString("g.b", "text");
  saved.SetInt("s.c", 8);
  saved.SetInt("ga", 9);

  for (bool dirty : {false, true}) {
    COrvantaVariables loaded;
    loaded.SetInt("g.a", 1);
    loaded.SetInt("g.keep", 2);
    loaded.SetGlobalDirty(dirty);
    RoundTrip([&](CSerializer& s) {
      saved.SavePrefixed(s, "g.", 2);
      saved.SavePrefixed(s, "s.", 1);
    }, [&](CSerializer& s) { loaded.LoadPrefixed(s, 2); });
    std::map<std::string, std::string> all;
    loaded.CopyAllAsText(all);
    // Loading merges: g.keep, absent from the block, survives, while g.a is overwritten with text.
    EXPECT_EQ(all, (std::map<std::string, std::string>{{"g.a", "7"}, {"g.b", "text"}, {"g.keep", "2"}}));
    EXPECT_TRUE(loaded.Find("g.a")->IsString());
    // The flag keeps whatever value it had before loading, in both directions.
    EXPECT_EQ(loaded.IsGlobalDirty(), dirty);
  }

  // The system file's defaults are replaced by the saved values.
  COrvantaVariables boot;
  boot.SetEngineDefaults();
  saved.SetInt("s.bgmvol", 400);
  RoundTrip([&](CSerializer& s) { saved.SavePrefixed(s, "s.", 1); },
            [&](CSerializer& s) { boot.LoadPrefixed(s, 1); });
  // The saved s.bgmvol replaces the default, the unsaved s.sevol keeps its default of 1000, and
  // the saved s.c is added.
  EXPECT_EQ(boot.GetInt("s.bgmvol"), 400);
  EXPECT_EQ(boot.GetInt("s.sevol"), 1000);
  EXPECT_EQ(boot.GetInt("s.c"), 8);
}
