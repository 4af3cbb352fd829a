// CallFunction, FilterTag, chunks and the limits of the state.
#include "LuaFixture.h"

#include "platform/MessageBox.h"

#include <functional>

namespace orvanta::test {
namespace {

using LuaCall = LuaTest;

TEST_F(LuaCall, DottedNamesAndParameters) {
  Chunk("ui = {panel = {}} function ui.panel.frame(e, p) got = {type(e), e:var('2*3'), p} end");
  ASSERT_FALSE(Lua().CallFunction("ui.panel.frame", {}));
  EXPECT_EQ(Eval("got[1] .. got[2] .. tostring(got[3])"), "userdata6nil");
  ASSERT_FALSE(Lua().CallFunction("ui.panel.frame", {{"function", "ui.panel.frame"}, {"x", "1"}}));
  EXPECT_EQ(Eval("got[3]['function'] .. ' ' .. got[3].x .. ' ' .. type(got[3].x)"),
            "ui.panel.frame 1 string");

  // Anything the path does not reach as a function is not found, also a
  // string holding code and a path through a string's metatable.
  Chunk("n = 5 s = 'abc' code = 'return 1' t = {v = 1} mt = setmetatable({}, {__index = ui})");
  for (const char* name : {"missing", "a.b", "n.x", "s.len", "code", "", "ui.", ".ui", "t.v",
                           "ui.panel.frame.x", "ui..panel"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Lua().CallFunction(name, {}));
    EXPECT_EQ(Lua().LastError(), "指定されたfunctionが見つかりません");
  }
  // Fields are read as Lua reads them, through __index.
  EXPECT_FALSE(Lua().CallFunction("mt.panel.frame", {}));
}

// The error texts are Lua's own (lua5.1 prints the same for these).
TEST_F(LuaCall, ErrorsBecomeTheLastError) {
  Chunk("function f(e)\n  error('boom')\nend\n"
        "function g() error(5) end function h() error({}) end function k() error(7, 0) end\n"
        "function deep() local function r() return 1 + r() end return r() end\n"
        "function big() local s, t = string.rep('x', 2^20), {} for i = 1, 300 do t[i] = s .. i end end");
  struct Case {
    const char* name;
    const char* error;
  } cases[] = {
      {"f", "t.lua:2: boom"},
      {"g", "t.lua:4: 5"},
      {"h", "(error object is not a string)"},
      {"k", "7"},
      {"deep", "t.lua:5: stack overflow"},
      {"big", "not enough memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Lua().CallFunction(c.name, {}));
    EXPECT_EQ(Lua().LastError(), c.error);
  }
  // The state goes on after each.
  EXPECT_FALSE(Lua().RunChunk("x = 1"));
  EXPECT_TRUE(Lua().RunChunk("x = = 1", "@c.lua", 12));
  EXPECT_EQ(Lua().LastError(), "c.lua:12: unexpected symbol near '='");
}

// A function running calllua of itself through tag stays on one state and
// meets Lua's C-call limit: the innermost call fails and is logged once.
TEST_F(LuaCall, NestedEntriesAreLimited) {
  Chunk("depth = 0 function r(e) depth = depth + 1 e:tag({'calllua', ['function'] = 'r'}) end");
  EXPECT_FALSE(Lua().CallFunction("r", {}));
  EXPECT_EQ(Run(0), "main.iet(-1): [Lua] C stack overflow\n");
  int depth = std::stoi(Eval("depth"));
  EXPECT_GT(depth, 50);
  EXPECT_LE(depth, 200);
}

TEST_F(LuaCall, TagFilter) {
  CScriptBlock print("print", "data", "hello", 3);
  bool handled = true;
  EXPECT_FALSE(Lua().HasFilter());
  EXPECT_FALSE(Lua().FilterTag(print, handled));
  EXPECT_FALSE(handled);

  Chunk("F = {print = function(e, p) seen = p.data return true end,"
        " r = function() return false end, n = function() return 1 end,"
        " none = function() end, bad = function() error('no', 0) end, v = 5}");
  ASSERT_TRUE(Probe("e:setTagFilter(F)"));
  EXPECT_TRUE(Lua().HasFilter());
  struct Case {
    const char* command;
    bool failed, handled;
  } cases[] = {{"print", false, true}, {"r", false, false},   {"n", false, false},
               {"none", false, false}, {"bad", true, false},  {"v", false, false},
               {"other", false, false}};
  for (int pass = 0; pass < 2; ++pass) { // the second pass knows every name
    for (const Case& c : cases) {
      SCOPED_TRACE(c.command);
      EXPECT_EQ(Lua().FilterTag(CScriptBlock(c.command, 1), handled), c.failed);
      EXPECT_EQ(handled, c.handled);
    }
  }
  EXPECT_EQ(Lua().LastError(), "no");
  ASSERT_FALSE(Lua().FilterTag(print, handled));
  EXPECT_EQ(Eval("seen"), "hello");

  // Changes to the table count at once, for names already asked.
  Chunk("F.other = function() return true end F.print = nil");
  EXPECT_FALSE(Lua().FilterTag(CScriptBlock("other", 1), handled));
  EXPECT_TRUE(handled);
  EXPECT_FALSE(Lua().FilterTag(print, handled));
  EXPECT_FALSE(handled);
  // A table with __index is read through it.
  Chunk("setmetatable(F, {__index = function(t, k) return function() return k == 'print' end end})");
  EXPECT_FALSE(Lua().FilterTag(print, handled));
  EXPECT_TRUE(handled);

  // A filter that is not a table handles nothing; nil removes it.
  ASSERT_TRUE(Probe("e:setTagFilter(function() return true end)"));
  EXPECT_FALSE(Lua().FilterTag(print, handled));
  EXPECT_FALSE(handled);
  ASSERT_TRUE(Probe("e:setTagFilter(nil)"));
  EXPECT_FALSE(Lua().HasFilter());
}

// Asks the filter about a var tag from inside Lua, as a tag run by a Lua
// function would be asked.
int AskVar(lua_State* L) {
  CLua* lua = static_cast<CLua*>(lua_touserdata(L, lua_upvalueindex(1)));
  bool handled = false;
  lua->FilterTag(CScriptBlock("var", 1), handled);
  lua_pushboolean(L, handled);
  return 1;
}

// Once the filter was found to have nothing for a name, that answer is
// kept while no Lua runs: every way of changing the table or the filter
// must be seen from the next tag on.
TEST_F(LuaCall, FilterAnswersFollowEveryChange) {
  const CScriptBlock var("var", 1), print("print", 1);
  bool handled = false;
  struct Case {
    const char* how;
    std::function<void()> change;
  } cases[] = {
      {"a chunk", [&] { Chunk("F.var = G.var"); }},
      {"rawset in a call", [&] {
         Chunk("function add() rawset(F, 'var', G.var) end");
         EXPECT_FALSE(Lua().CallFunction("add", {}));
       }},
      {"a new filter", [&] { ASSERT_TRUE(Probe("e:setTagFilter(G)")); }},
      {"a metatable", [&] { Chunk("setmetatable(F, {__index = G})"); }},
      {"another tag's filter", [&] { EXPECT_FALSE(Lua().FilterTag(print, handled)); }},
      {"the C API", [&] {
         lua_State* L = Lua().State();
         lua_getglobal(L, "F");
         lua_pushstring(L, "var");
         lua_getglobal(L, "G");
         lua_getfield(L, -1, "var");
         lua_remove(L, -2);
         lua_rawset(L, -3);
         lua_pop(L, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Chunk("G = {var = function() return true end}"
          " F = {print = function() F.var = G.var return false end}");
    ASSERT_TRUE(Probe("e:setTagFilter(F)"));
    for (int i = 0; i < 2; ++i) {
      EXPECT_FALSE(Lua().FilterTag(var, handled));
      EXPECT_FALSE(handled);
    }
    c.change();
    EXPECT_FALSE(Lua().FilterTag(var, handled));
    EXPECT_TRUE(handled);
  }

  // Inside Lua nothing is kept: a change between two tags counts.
  lua_State* L = Lua().State();
  lua_pushlightuserdata(L, &Lua());
  lua_pushcclosure(L, AskVar, 1);
  lua_setglobal(L, "askVar");
  Chunk("F = {} G = {var = function() return true end}");
  ASSERT_TRUE(Probe("e:setTagFilter(F)"));
  Chunk("first, again = askVar(), askVar() F.var = G.var second = askVar()");
  EXPECT_EQ(Eval("tostring(first) .. tostring(again) .. tostring(second)"), "falsefalsetrue");
}

// The dispatcher filters script tags only: not replayed ones (internal),
// not those from Lua (line -1).
TEST_F(LuaCall, DispatcherAsksTheFilter) {
  ASSERT_TRUE(Probe("e:setTagFilter({var = function(e, p) return p.data == '3' end,"
                    " debugprint = function() error('broken', 0) end})"));
  struct Case {
    int line;
    bool internal;
    const char* data;
    const char* result;
  } cases[] = {{4, false, "$1+2", ""}, {4, false, "4", "4"}, {4, true, "3", "3"}, {-1, false, "3", "3"}};
  for (const Case& c : cases) {
    engine->Variables().SetString("x", "");
    CScriptBlock b("var", {{"name", "x"}, {"data", c.data}}, c.line);
    engine->ExecuteBlock(b, c.internal);
    EXPECT_EQ(engine->Variables().GetString("x"), c.result) << c.line << c.internal << c.data;
  }
  CScriptBlock print("debugprint", "data", "still", 9);
  engine->ExecuteBlock(print, false);
  EXPECT_EQ(Run(0), "[Lua] TagFilter debugprint: broken\nmain.iet(9): debugprint still\n");
}

// A filter may reload every script, the one of the filtered tag too.
TEST_F(LuaCall, FilterMayReloadTheScripts) {
  SetMessageBoxHeadless(true);
  ASSERT_TRUE(Probe("e:setTagFilter({debugprint = function(e) e:tag({'debugreload'}) return false end})"));
  EXPECT_EQ(Run(1), "main.iet(1): debugprint a\n");
}

// Replayed from a save slot (internal), calllua calls nothing.
TEST_F(LuaCall, CallLuaRunsOnlyFromScripts) {
  Chunk("calls = 0 function f(e, p) calls = calls + tonumber(p.n) end");
  CScriptBlock b("calllua", {{"function", "f"}, {"n", "$2+3"}}, 4);
  engine->ExecuteBlock(b, true);
  EXPECT_EQ(Eval("calls"), "0");
  b.parameters["n"] = "$2+3";
  engine->ExecuteBlock(b, false);
  EXPECT_EQ(Eval("calls"), "5");
}

TEST_F(LuaCall, HandlersFailOnceAndAreCleared) {
  Chunk("calls = 0 function ok(e) calls = calls + 1 end function bad(e) error('x', 0) end"
        " function saved(e, p) file = p.file end");
  CLua::SHandlers& h = Lua().handlers;
  h.onEnterFrame = "ok";
  h.onClickWait = "a.b";
  h.onSave = "saved";
  h.onLoad = "bad";
  for (int i = 0; i < 2; ++i) {
    Lua().CallHook(h.onEnterFrame, "onEnterFrame");
    Lua().CallHook(h.onClickWait, "onClickWaitIn");
    Lua().CallFileHook(h.onSave, "onSave", "save1.dat");
    Lua().CallFileHook(h.onLoad, "onLoad", "save1.dat");
  }
  EXPECT_EQ(Eval("calls .. ' ' .. file"), "2 save1.dat");
  EXPECT_EQ(h.onEnterFrame, "ok");
  EXPECT_EQ(h.onClickWait, "");
  EXPECT_EQ(h.onLoad, "");
  EXPECT_EQ(Run(0),
            "[Lua] onClickWaitIn a.b: 指定されたfunctionが見つかりません\n"
            "[Lua] onLoad bad: x\n");
}

} // namespace
} // namespace orvanta::test
