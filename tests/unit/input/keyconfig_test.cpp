/*
 * Checks COrvantaKeyConfig, which maps numbered roles to sets of input codes read from a CInput,
 * and the keyconfig and mouse script tags. Frame moves the clock forward 16 ms per call, so each
 * role follows CInput's press, hold and release states. A bound wheel code acts as a flag that
 * takes a notch, not as a key, and saving skips it. A role is answered by IsRoleTriggered,
 * IsRoleDown or IsRoleDownEdge, and a binding is read back as a set through GetBinding.
 */
#include "FakePlatform.h"
#include "input/InputTags.h"
#include "input/KeyConfig.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace orvanta {
namespace {

// WU and WD are the wheel codes 136 and 137, the same numbers the keyconfig tag accepts as wheel
// flags.
constexpr int LB = 1, RB = 2, BS = 8, RET = 13, SHIFT = 16, CTRL = 17, ALT = 18,
              ESC = 27, SPACE = 32, UP = 38, DOWN = 40, A = 65, WU = 136, WD = 137;

class KeyConfigTest : public ::testing::Test {
protected:
  // The tick is incremented before use, so the first frame runs at 16.
  void Frame(std::set<int> down) {
    platform.down = std::move(down);
    input.Update(t += 16);
  }
  CFakePlatform platform;
  CInput input;
  // config is declared after input, so it is given an input that is already built.
  COrvantaKeyConfig config{input};
  uint32_t t = 0;
};

TEST_F(KeyConfigTest, DefaultBindingsOfTheFifteenRoles) {
  // all is the binding shared by roles 4, 10 and 13.
  const std::set<int> all = {LB, WD, RET, RB, ESC, BS, SPACE, WU, UP, DOWN, A, SHIFT, CTRL};
  const std::set<int> expected[15] = {
      {LB, WD, RET},
      {RB, ESC},
      {RB, ESC, BS},
      {SPACE, BS},
      all,
      {WU, UP},
      {RB, ESC, BS},
      {WU, UP},
      {WD, DOWN},
      {A},
      all,
      {RB, ESC, BS, SPACE, WU, UP, A, SHIFT, CTRL},
      {SHIFT},
      all,
      {CTRL},
  };
  for (int role = 0; role < 15; ++role) EXPECT_EQ(config.GetBinding(role), expected[role]) << role;
  // A role with no binding gives an empty set.
  EXPECT_TRUE(config.GetBinding(15).empty());
}

// Role 0 takes the wheel-down notch. Role 8 and a direct IsDown(WD) then find nothing left.
TEST_F(KeyConfigTest, WheelNotchGoesToTheFirstRoleThatAsks) {
  Frame({});
  input.PushWheel(false);
  EXPECT_TRUE(config.IsRoleTriggered(0));
  EXPECT_FALSE(config.IsRoleTriggered(8)); // also bound to wheel down, but already consumed
  EXPECT_FALSE(input.IsDown(WD));

  // A key press, by contrast, is seen by every role in the frame.
  Frame({RB});
  EXPECT_TRUE(config.IsRoleTriggered(1));
  EXPECT_TRUE(config.IsRoleTriggered(2));
  EXPECT_TRUE(config.IsRoleTriggered(6));
}

// On the second frame CTRL is only held, so only IsRoleDown stays true.
TEST_F(KeyConfigTest, TriggeredIsTheDownEdgeAndHeldKeepsAnswering) {
  Frame({CTRL});
  EXPECT_TRUE(config.IsRoleTriggered(14));
  EXPECT_TRUE(config.IsRoleDown(14));
  Frame({CTRL});
  EXPECT_FALSE(config.IsRoleTriggered(14));
  EXPECT_FALSE(config.IsRoleDownEdge(14));
  EXPECT_TRUE(config.IsRoleDown(14));
}

TEST_F(KeyConfigTest, AltEnterDoesNotTriggerRolesHoldingEnter) {
  // Alt is held on a frame before Enter arrives, so Enter is pressed while Alt is down.
  Frame({ALT});
  Frame({ALT, RET, SPACE, LB});
  EXPECT_FALSE(config.IsRoleTriggered(0)); // even with the left button pressed too
  EXPECT_TRUE(config.IsRoleDownEdge(0));   // only the triggered query is gated
  EXPECT_TRUE(config.IsRoleTriggered(3));  // a role without Enter is not affected
  // RET must go up and down again with Alt released before role 0 triggers on it.
  Frame({RET});
  Frame({});
  Frame({RET});
  EXPECT_TRUE(config.IsRoleTriggered(0));
}

// Capture mutes every keyboard code for all 15 roles, while the mouse buttons and the wheel still
// trigger.
TEST_F(KeyConfigTest, KeyboardCapturedLeavesOnlyMouseAndWheel) {
  config.SetKeyboardCaptured(true);
  Frame({RET, SPACE, CTRL, SHIFT, A});
  for (int role = 0; role < 15; ++role) {
    EXPECT_FALSE(config.IsRoleDown(role)) << role;
    EXPECT_FALSE(config.IsRoleTriggered(role)) << role;
  }
  Frame({LB, RB});
  EXPECT_TRUE(config.IsRoleTriggered(0));
  EXPECT_TRUE(config.IsRoleTriggered(1));
  input.PushWheel(true);
  EXPECT_TRUE(config.IsRoleTriggered(5));

  config.SetKeyboardCaptured(false);
  Frame({});
  Frame({RET});
  EXPECT_TRUE(config.IsRoleTriggered(0));
}

// Role 3 is rebound to 90 alone, and role 40 is new. The loader starts with role 0 cleared and
// role 99 bound.
TEST_F(KeyConfigTest, SaveLoadRoundTripCarriesKeysNotWheel) {
  config.ClearRole(3);
  config.Bind(3, 90);
  config.Bind(40, 7);
  CSerializer out;
  config.Save(out);
  // Finish yields the bytes that a second serializer opens for reading.
  auto bytes = out.Finish();

  // A separate input and config, so the load cannot share state with the fixture's config.
  CInput other;
  COrvantaKeyConfig loaded(other);
  loaded.ClearRole(0); // also clears its wheel-down flag
  loaded.Bind(99, 1);
  CSerializer in;
  in.Open(bytes.Data(), bytes.Size());
  loaded.Load(in);

  EXPECT_EQ(loaded.GetBinding(3), (std::set<int>{90}));
  EXPECT_EQ(loaded.GetBinding(40), (std::set<int>{7}));
  EXPECT_EQ(loaded.GetBinding(0), (std::set<int>{LB, RET})); // wheel flag not restored
  EXPECT_EQ(loaded.GetBinding(5), (std::set<int>{UP, WU}));   // the loader's own flags stay
  // Load replaces the key map as a whole, so role 99, absent from the saved data, comes back
  // empty.
  EXPECT_TRUE(loaded.GetBinding(99).empty());
}

// The stream holds only an int under field 2, so Load finds no bindings and the defaults stay
// (role 9 is still A).
TEST_F(KeyConfigTest, LoadWithoutTheFieldKeepsTheBindings) {
  CSerializer out;
  out.WriteInt(2, int32_t(5));
  auto bytes = out.Finish();
  CSerializer in;
  in.Open(bytes.Data(), bytes.Size());
  config.Load(in);
  EXPECT_EQ(config.GetBinding(9), (std::set<int>{A}));
}

// keyconfig and mouse tags.

struct TagCase {
  // Case label for SCOPED_TRACE, tag parameters, the role to inspect and its expected binding.
  const char* name;
  std::vector<std::pair<const char*, const char*>> params;
  int role;
  std::set<int> binding;
};

TEST_F(KeyConfigTest, KeyConfigTagRebindsOneRole) {
  // Each entry in keys is read like atoi. "x" and the empty entry give 0, " 17 " gives 17 and
  // "18z" gives 18. A role with no keys is cleared, and role 30 is created.
  const TagCase cases[] = {
      {"keys replace the role", {{"role", "0"}, {"keys", "13,32"}}, 0, {RET, SPACE}},
      {"wheel codes set the flags", {{"role", "4"}, {"keys", "136,137,1"}}, 4, {LB, WU, WD}},
      {"role alone unbinds", {{"role", "3"}}, 3, {}},
      {"non-numbers bind 0", {{"role", "9"}, {"keys", "x,,66"}}, 9, {0, 66}},
      {"numbers read like atoi", {{"role", " 12abc"}, {"keys", " 17 ,18z"}}, 12, {CTRL, ALT}},
      {"new role", {{"role", "30"}, {"keys", "70"}}, 30, {70}},
  };
  for (const TagCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh config per case keeps one case's rebinding from reaching the next.
    COrvantaKeyConfig fresh(input);
    CScriptBlock b("keyconfig", 5);
    for (auto& [k, v] : c.params) b.parameters[k] = v;
    int logged = 0;
    // The logger counts calls, and a well-formed tag must make none.
    RunKeyConfigTag(fresh, b, "first.iet", Utf8, [&](int, const std::string&) { ++logged; });
    EXPECT_EQ(logged, 0);
    EXPECT_EQ(fresh.GetBinding(c.role), c.binding);
    if (c.role != 1) {
      EXPECT_EQ(fresh.GetBinding(1), (std::set<int>{RB, ESC})); // others untouched
    }
  }
}

// After the tag, role 0 holds only 13 and 32, so the left button and a wheel-down notch no longer
// trigger it, while SPACE does.
TEST_F(KeyConfigTest, KeyConfigTagProceedOnEnterOnly) {
  CScriptBlock b("keyconfig", 1);
  b.parameters = {{"role", "0"}, {"keys", "13,32"}};
  RunKeyConfigTag(config, b, "first.iet", Utf8, {});
  Frame({LB});
  input.PushWheel(false);
  EXPECT_FALSE(config.IsRoleTriggered(0));
  Frame({SPACE});
  EXPECT_TRUE(config.IsRoleTriggered(0));
}

// A tag without role logs one line at level 1, as file(line), the tag as written and the message,
// and changes no binding.
TEST_F(KeyConfigTest, KeyConfigTagWithoutRoleLogsAndChangesNothing) {
  CScriptBlock b("keyconfig", 12);
  b.parameters = {{"keys", "1"}};
  std::vector<std::pair<int, std::string>> lines;
  auto log = [&](int level, const std::string& line) { lines.emplace_back(level, line); };
  RunKeyConfigTag(config, b, "first.iet", Utf8, log);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].first, 1);
  EXPECT_EQ(lines[0].second, "first.iet(12): [keyconfig keys=\"1\"] roleパラメータが必要です。");
  EXPECT_EQ(config.GetBinding(0), (std::set<int>{LB, RET, WD}));

  lines.clear();
  // With ShiftJis the same message comes out in that encoding.
  RunKeyConfigTag(config, b, "first.iet", ShiftJis, log);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].second.find("role\x83p\x83\x89\x83\x81"), std::string::npos); // "roleパラメ" in Shift_JIS
}

// With scale 2 and no offset set, left 10 and top 4 warp to 10 / 2 = 5 and 4 / 2 = 2. A tag with
// only left never warps.
TEST_F(KeyConfigTest, MouseTagNeedsBothCoordinates) {
  input.SetScale(2.0f);
  CScriptBlock only("mouse", "left", "10");
  RunMouseTag(input, only);
  EXPECT_EQ(platform.warps, 0);
  CScriptBlock both("mouse", {{"left", "10"}, {"top", "4"}}, 1);
  RunMouseTag(input, both);
  EXPECT_EQ(platform.warps, 1);
  EXPECT_EQ(platform.warpX, 5);
  EXPECT_EQ(platform.warpY, 2);
}

} // namespace
} // namespace orvanta
