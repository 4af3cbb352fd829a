// pluto.persist and pluto.unpersist in a plain state with the standard
// libraries. Each test is Lua code; a failed assert fails the test with its
// message.
#include "engine/LuaPluto.h"

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

#include <gtest/gtest.h>

#include <string>

namespace {

// Helpers of the test code. HEADER and u32 spell the byte format by hand.
constexpr const char* kHelpers = R"lua(
HEADER = "OVPL\1"
function u32(n)
  return string.char(n % 256, math.floor(n / 256) % 256, math.floor(n / 65536) % 256,
                     math.floor(n / 16777216) % 256)
end
function roundtrip(v, perms, back)
  return pluto.unpersist(back or {}, pluto.persist(perms or {}, v))
end
-- Calls f(...) and checks that it fails with a message containing text.
function fails(text, f, ...)
  local ok, e = pcall(f, ...)
  if ok then error("no error, expected: " .. text, 2) end
  if not string.find(tostring(e), text, 1, true) then
    error("error '" .. tostring(e) .. "', expected: " .. text, 2)
  end
end
-- Tables without cycles compare by content; anything else by ==.
function same(a, b)
  if type(a) ~= "table" or type(b) ~= "table" then return a == b end
  for k, v in pairs(a) do if not same(v, rawget(b, k)) then return false end end
  for k in pairs(b) do if rawget(a, k) == nil then return false end end
  return true
end
function nest(n)
  local t = {}
  for i = 2, n do t = {t} end
  return t
end
)lua";

// Each test gets its own lua_State with the standard libraries, the pluto table and the kHelpers
// globals. The destructor closes it, so globals set by one test, such as SAMPLE and BACK, are gone
// in the next.
class PlutoTest : public ::testing::Test {
protected:
  // The initializer list opens the state and the destructor closes it once. EXPECT is used instead
  // of ASSERT because gtest's fatal assertions need a void function, and a constructor is not one.
  PlutoTest() : L(luaL_newstate()) {
    luaL_openlibs(L);
    EXPECT_EQ(orvanta::OpenPluto(L), 1);
    // OpenPluto must leave its table on top of the stack. lua_settop(L, 0) then clears the stack
    // so every Run starts empty.
    EXPECT_TRUE(lua_istable(L, -1));
    lua_settop(L, 0);
    // If the helpers fail to load, this reports the Lua message and the test body still runs. Its
    // chunks then fail on undefined names such as roundtrip or fails.
    EXPECT_EQ(Run(kHelpers), "");
  }
  ~PlutoTest() override { lua_close(L); }

  // Runs the code; returns its error message, or "" when it succeeds.
  std::string Run(const char* code) {
    // An empty string stays the success value because Lua error messages reaching here are never
    // compared against "" by the tests.
    std::string error;
    // luaL_dostring loads and calls the chunk; a non-zero result leaves the error value on top of
    // the stack.
    if (luaL_dostring(L, code) != 0) {
      // lua_tostring gives null for an error value that is neither a string nor a number, for
      // example a table passed to error, hence the fallback text.
      const char* e = lua_tostring(L, -1);
      error = e ? e : "(error value is not a string)";
    }
    // This drops the error value and any results the chunk returned, so repeated Run calls never
    // grow the stack.
    lua_settop(L, 0);
    return error;
  }

  // Owned by the fixture: created in the constructor and closed by the destructor.
  lua_State* L;
};

// Checks only that OpenPluto set a global pluto holding both entry points as functions.
TEST_F(PlutoTest, OpensTheGlobalTable) {
  EXPECT_EQ(Run(R"lua(
    assert(type(pluto.persist) == "function" and type(pluto.unpersist) == "function")
  )lua"), "");
}

// Type and == are checked together. Since -0 == 0 in Lua, the sign is checked through 1/x giving
// -math.huge. NaN never equals itself, so it is checked with nan ~= nan. Values such as 2^53 + 2
// and 4.9e-324 need the exact 8-byte double. The last string is 100000 bytes long.
TEST_F(PlutoTest, KeepsNumbersAndStringsExactly) {
  EXPECT_EQ(Run(R"lua(
    local bytes = {}
    for i = 0, 255 do bytes[#bytes + 1] = string.char(i) end
    local cases = {true, false, 0, 1.5, -2^53, 2^53 + 2, 1e308, 4.9e-324, 0.1, math.huge,
                   -math.huge, "", "a\0b\0", table.concat(bytes), string.rep("\255\0", 50000)}
    for i, v in ipairs(cases) do
      local r = roundtrip(v)
      assert(type(r) == type(v) and r == v, "case " .. i)
    end
    assert(roundtrip(nil) == nil)
    assert(1 / roundtrip(tonumber("-0")) == -math.huge, "-0 lost its sign")
    local zero = 0
    local nan = roundtrip(zero / zero)
    assert(type(nan) == "number" and nan ~= nan, "nan")
  )lua"), "");
}

// The keys cover array slots, a hole at 4, key 0, a negative key, a fractional key, 2^40, both
// booleans and a string holding a zero byte. same() compares the copy by content, and r ~= t shows
// it is a new table.
TEST_F(PlutoTest, KeepsTheKeysAndValuesOfTables) {
  EXPECT_EQ(Run(R"lua(
    local t = {10, 20, "thirty", [5] = 50, [0] = "zero", [-1] = "minus", [1.5] = "half",
               [2^40] = "big", x = {y = {z = "deep"}}, [true] = false, [false] = true,
               ["\0"] = "nul", empty = {}}
    local r = roundtrip(t)
    assert(r ~= t and same(r, t))
    assert(#r == 3 and r[4] == nil and r[5] == 50)
  )lua"), "");
}

TEST_F(PlutoTest, SharedTablesStaySharedAndCyclesClose) {
  EXPECT_EQ(Run(R"lua(
    local shared = {n = 1}
    local t = {a = shared, b = shared, list = {shared, shared}}
    t.self = t
    shared.back = t
    t[shared] = "a table as a key"
    local r = roundtrip(t)
    assert(r.a ~= shared and r.a.n == 1)
    assert(r.b == r.a and r.list[1] == r.a and r.list[2] == r.a)
    assert(r.self == r and r.a.back == r)
    assert(r[r.a] == "a table as a key")
  )lua"), "");
}

// Two objects sharing Point get one shared copy, whose __index still points at itself. The
// __metatable field makes getmetatable return "locked", yet the real metatable is copied, as
// locked.v shows. boom travels as the permanent "boom" and comes back through the second table.
// Any metamethod run during either call would raise and fail the round trip.
TEST_F(PlutoTest, KeepsMetatablesWithoutRunningMetamethods) {
  EXPECT_EQ(Run(R"lua(
    local Point = {kind = "point"}
    Point.__index = Point
    local r = roundtrip({setmetatable({x = 1}, Point), setmetatable({x = 2}, Point)})
    local mt = getmetatable(r[1])
    assert(mt ~= Point and mt == getmetatable(r[2]) and mt.__index == mt)
    assert(r[1].kind == "point" and r[2].x == 2)

    -- A protected metatable travels too.
    local locked = roundtrip(setmetatable({}, {__metatable = "locked", __index = {v = 7}}))
    assert(getmetatable(locked) == "locked" and locked.v == 7)

    -- Access is raw both ways: boom would fail the call if it ran.
    local function boom() error("a metamethod ran") end
    local mm = {__index = boom, __newindex = boom, __len = boom, __eq = boom, __call = boom}
    local t = setmetatable({1, 2, a = "x"}, mm)
    local r2 = roundtrip(t, {[boom] = "boom"}, {boom = boom})
    assert(rawget(r2, 1) == 1 and rawget(r2, 2) == 2 and rawget(r2, 3) == nil)
    assert(rawget(r2, "a") == "x" and getmetatable(r2).__index == boom)
  )lua"), "");
}

// persist's first table maps values to keys; unpersist's first table maps keys to values. So f is
// written as "f" and read as g, ud as 2 and read as "two", co as true, mt as "mt", and shared as
// 1.5. Because a permanent is written as its key only, the strings inside mt and shared must not
// occur in s.
TEST_F(PlutoTest, PermanentsTravelAsTheirKeys) {
  EXPECT_EQ(Run(R"lua(
    local f = function() return 42 end
    local ud = newproxy(true)
    local co = coroutine.create(function() end)
    local mt = {__index = {greeting = "hi"}}
    local shared = {"a permanent table"}
    local t = {f = f, ud = ud, co = co, again = f, obj = setmetatable({}, mt), shared = shared,
               [f] = "a function as a key"}
    local s = pluto.persist({[f] = "f", [ud] = 2, [co] = true, [mt] = "mt", [shared] = 1.5}, t)
    assert(not s:find("greeting", 1, true), "a permanent metatable travels as its key only")
    assert(not s:find("a permanent table", 1, true))

    local g = function() return 7 end
    local back = {f = g, [2] = "two", [true] = co, mt = {__index = {greeting = "hello"}},
                  [1.5] = shared}
    local r = pluto.unpersist(back, s)
    assert(r.f == g and r.again == g and r[g] == "a function as a key")
    assert(r.ud == "two" and r.co == co and r.shared == shared)
    assert(getmetatable(r.obj) == back.mt and r.obj.greeting == "hello")

    -- The root itself may be a permanent.
    assert(pluto.unpersist({x = print}, pluto.persist({[print] = "x"}, print)) == print)
  )lua"), "");
}

// Functions, userdata and threads are accepted only as permanents, wherever they occur: as a
// nested value, as a key, or inside a metatable. The key a permanent is written as must be a
// boolean, number or string; print and {} fail. A nil perms table is argument #1, and a missing
// value is argument #2.
TEST_F(PlutoTest, PersistRefusesWhatIsNotData) {
  EXPECT_EQ(Run(R"lua(
    fails("a function that is not a permanent cannot be persisted", pluto.persist, {}, print)
    fails("a function that is not a permanent", pluto.persist, {}, {a = {b = function() end}})
    fails("a function that is not a permanent", pluto.persist, {}, {[print] = 1})
    fails("a function that is not a permanent", pluto.persist, {},
          setmetatable({}, {__index = print}))
    fails("a userdata that is not a permanent", pluto.persist, {}, newproxy())
    fails("a userdata that is not a permanent", pluto.persist, {}, {io.stdout})
    fails("a thread that is not a permanent", pluto.persist, {}, coroutine.create(function() end))
    -- A key in perms must be plain data.
    fails("a permanent's key must be a boolean, number or string", pluto.persist,
          {[print] = print}, print)
    fails("a permanent's key must be", pluto.persist, {[print] = {}}, {print})
    fails("bad argument #1", pluto.persist, nil, 1)
    fails("bad argument #2", pluto.persist, {})
  )lua"), "");
}

// u32 writes the low byte first. The second layout covers a table holding itself, written as a
// reference, and print written as its perms key "p".
TEST_F(PlutoTest, WritesTheDocumentedBytes) {
  // 7 is 0x401C000000000000; a table with one key outside its array part
  // has a single traversal order.
  EXPECT_EQ(Run(R"lua(
    local seven = "\0\0\0\0\0\0\28\64"
    local s = pluto.persist({}, {7, "a\0", n = true})
    assert(s == HEADER .. "\5" .. u32(2) .. u32(1) .. "\3" .. seven .. "\4" .. u32(2) .. "a\0"
                      .. "\4" .. u32(1) .. "n" .. "\2" .. "\0", "layout changed")
    assert(pluto.persist({}, nil) == HEADER .. "\0")
    local t = {}
    t[1] = t
    assert(pluto.persist({[print] = "p"}, {t, print}) ==
           HEADER .. "\5" .. u32(2) .. u32(0) .. "\5" .. u32(1) .. u32(0) .. "\6" .. u32(1) .. "\0"
                  .. "\7\4" .. u32(1) .. "p" .. "\0")
  )lua"), "");
}

// nest(n) builds n tables, each the only array value of the one before. 200 levels pass both ways
// and 201 fail. Much deeper inputs give the same message from persist and from unpersist. The
// metatable loop starts from {} and wraps it 200 times, giving a chain of 201 tables, one past the
// limit.
TEST_F(PlutoTest, BoundsTheNestingDepth) {
  EXPECT_EQ(Run(R"lua(
    -- n tables, each the only array value of the one before.
    local function nested(n)
      return HEADER .. string.rep("\5" .. u32(1) .. u32(0), n - 1) .. "\5" .. u32(0) .. u32(0)
                    .. string.rep("\0", n)
    end
    local s = pluto.persist({}, nest(200))
    assert(s == nested(200))
    local r, depth = pluto.unpersist({}, s), 0
    while r do depth, r = depth + 1, r[1] end
    assert(depth == 200)
    fails("tables nested deeper than 200", pluto.persist, {}, nest(201))
    fails("tables nested deeper than 200", pluto.persist, {}, nest(20000))
    fails("tables nested deeper than 200", pluto.unpersist, {}, nested(201))
    fails("tables nested deeper than 200", pluto.unpersist, {}, nested(100000))
    -- Metatables nest like values.
    local t = {}
    for i = 1, 200 do t = setmetatable({}, t) end
    fails("tables nested deeper than 200", pluto.persist, {}, t)
    -- A long cycle is no nesting.
    local ring = {}
    local at = ring
    for i = 1, 150 do at.next = {}; at = at.next end
    at.next = ring
    assert(roundtrip(ring).next.next ~= nil)
  )lua"), "");
}

// A persisted value that uses every tag, and the perms to read it back.
constexpr const char* kSample = R"lua(
  local t = {1, -0.5, "str\0ing", x = {y = true}, [false] = 2}
  t.self = t
  t.meta = setmetatable({}, {__index = t})
  t.f = print
  SAMPLE = pluto.persist({[print] = "print"}, t)
  BACK = {print = print}
  assert(pluto.unpersist(BACK, SAMPLE).f == print)
)lua";

// kSample runs first in this state and sets the globals SAMPLE and BACK; ASSERT stops here if it
// fails. Every prefix from 0 to #SAMPLE - 1 bytes must fail with the pluto.unpersist prefix, and
// one byte too many must be reported as trailing bytes.
TEST_F(PlutoTest, EveryTruncationFails) {
  ASSERT_EQ(Run(kSample), "");
  EXPECT_EQ(Run(R"lua(
    for i = 0, #SAMPLE - 1 do
      local ok, e = pcall(pluto.unpersist, BACK, SAMPLE:sub(1, i))
      assert(not ok and e:find("pluto.unpersist: ", 1, true), "prefix of " .. i .. " bytes")
    end
    fails("trailing bytes", pluto.unpersist, BACK, SAMPLE .. "\0")
  )lua"), "");
}

TEST_F(PlutoTest, AlteredBytesGiveDataOrAPlutoError) {
  ASSERT_EQ(Run(kSample), "");
  EXPECT_EQ(Run(R"lua(
    local failed = 0
    for i = 1, #SAMPLE do
      for _, b in ipairs{0, 1, 2, 3, 4, 5, 6, 7, 8, 127, 128, 255} do
        local altered = SAMPLE:sub(1, i - 1) .. string.char(b) .. SAMPLE:sub(i + 1)
        local ok, e = pcall(pluto.unpersist, BACK, altered)
        assert(ok or e:find("pluto.unpersist: ", 1, true), e)
        if not ok then failed = failed + 1 end
      end
    end
    assert(failed > 0)
  )lua"), "");
}

// Each case pairs input bytes with the text expected after "pluto.unpersist: ". The perms table
// maps p to print and s to a string, so a permanent key "s" yields a value that is not a table
// where a metatable is read. The last block reads a table whose reference to itself comes before
// the table is complete.
TEST_F(PlutoTest, RefusesJunk) {
  EXPECT_EQ(Run(R"lua(
    local nan = "\0\0\0\0\0\0\248\127"
    local cases = {
      {"", "not pluto data"},
      {"OVPL", "not pluto data"},
      {"XVPL\1\0", "not pluto data"},
      {"OVPL\2\0", "unknown version 2"},
      {HEADER, "truncated data"},
      {HEADER .. "\0\0", "trailing bytes"},
      {HEADER .. "\8", "unknown value tag 8"},
      {HEADER .. "\255", "unknown value tag 255"},
      {HEADER .. "\3" .. "1234567", "truncated data"},
      {HEADER .. "\4" .. u32(4) .. "abc", "truncated data"},
      {HEADER .. "\4" .. u32(0xFFFFFFFF) .. "abc", "truncated data"},
      {HEADER .. "\5" .. u32(0xFFFFFFFF) .. u32(0) .. "\0", "count exceeds the data"},
      {HEADER .. "\5" .. u32(0) .. u32(0xFFFFFFFF) .. "\0", "count exceeds the data"},
      {HEADER .. "\5" .. u32(0x7FFFFFFF) .. u32(0x7FFFFFFF) .. "\0", "count exceeds the data"},
      {HEADER .. "\5" .. u32(1) .. u32(0) .. "\0", "count exceeds the data"},
      {HEADER .. "\5" .. u32(0) .. u32(0), "count exceeds the data"},
      {HEADER .. "\6" .. u32(0), "reference to an undefined table"},
      {HEADER .. "\5" .. u32(1) .. u32(0) .. "\6" .. u32(1) .. "\0", "reference to an undefined"},
      {HEADER .. "\6" .. u32(0xFFFFFFFF), "reference to an undefined table"},
      {HEADER .. "\7\4" .. u32(4) .. "nope", "permanent key not found in perms"},
      {HEADER .. "\7\0", "a permanent's key must be a boolean, number or string"},
      {HEADER .. "\7\5" .. u32(0) .. u32(0) .. "\0", "a permanent's key must be"},
      {HEADER .. "\7\7\4" .. u32(1) .. "p", "a permanent's key must be"},
      {HEADER .. "\7", "truncated data"},
      {HEADER .. "\5" .. u32(0) .. u32(1) .. "\0\2\0", "nil or NaN table key"},
      {HEADER .. "\5" .. u32(0) .. u32(1) .. "\3" .. nan .. "\2\0", "nil or NaN table key"},
      {HEADER .. "\5" .. u32(0) .. u32(0) .. "\2", "metatable is not a table"},
      {HEADER .. "\5" .. u32(0) .. u32(0) .. "\7\4" .. u32(1) .. "s", "metatable is not a table"},
    }
    for i, c in ipairs(cases) do
      local ok, e = pcall(pluto.unpersist, {p = print, s = "a string"}, c[1])
      assert(not ok and e:find("pluto.unpersist: " .. c[2], 1, true),
             "case " .. i .. ": " .. tostring(e))
    end
    fails("bad argument #2", pluto.unpersist, {}, 5)
    fails("bad argument #1", pluto.unpersist, nil, HEADER .. "\0")
    -- A table may hold itself before it is complete.
    local t = pluto.unpersist({}, HEADER .. "\5" .. u32(1) .. u32(0) .. "\6" .. u32(0) .. "\0")
    assert(t[1] == t)
  )lua"), "");
}

} // namespace
