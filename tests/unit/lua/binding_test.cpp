// The methods of CLua: invalid arguments, tags from Lua, the script
// position and the handler names.
#include "LuaFixture.h"

namespace orvanta::test {
namespace {

using LuaBinding = LuaTest;

// Each call returns nil, raises nothing, sets its message and changes
// neither the position nor the pending tags nor the handler names.
TEST_F(LuaBinding, InvalidArgumentsReturnNilWithTheirMessage) {
  // The message getScriptBlock leaves when file and index name no block. The call still returns an
  // empty table.
  const char* const kNotFound = "getScriptBlockの引数が不正です。指定されたブロックは見つかりません";
  struct Case {
    const char* call;
    const char* message;
  } cases[] = {
      {"e:include(5)", "includeの引数が不正です"},
      {"e:include('missing.lua')", "includeで対象のファイルが見つかりません"},
      {"e:debug(5)", "debugの引数が不正です"},
      {"e:tag(5)", "tagの引数が不正です"},
      {"e:tag({})", "tagの引数が不正です"},
      {"e:tag({5, time=1})", "tagの引数が不正です"},
      {"e:enqueueTag(true)", "tagの引数が不正です"},
      {"e:var(3)", "varの引数が不正です"},
      {"e:setScriptStatus('1')", "setScriptStatusの引数が不正です"},
      {"e:setScriptStack('main.iet')", "setScriptStackの引数が不正です"},
      {"e:setScriptStack({index=-1})", "setScriptStackの引数が不正です"},
      {"e:setScriptStack({file='other.iet', index=0})", "setScriptStackの引数が不正です"},
      {"e:getScriptBlock('main.iet')", "getScriptBlockの引数が不正です"},
      {"e:setEventHandler('f')", "setEventHandlerの引数が不正です"},
      {"e:isPush('13')", "isPushの引数が不正です"},
      {"e:isDown(nil)", "isDownの引数が不正です"},
      {"e:isDownEdge({})", "isDownEdgeの引数が不正です"},
      {"e:isUpEdge('a')", "isUpEdgeの引数が不正です"},
      {"e:isDecide()", "isDecideの引数が不正です"},
      {"CLua.var('1+2')", "varの引数が不正です"},
      {"CLua.now()", "nowの引数が不正です"},
      {"CLua.debug(io.stdout, 'x')", "debugの引数が不正です"},
  };
  // The handler is set before the loop so each case can check that a refused call leaves it alone.
  Lua().handlers.onEnterFrame = "frame";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // result is reset to 1, so the nil check below proves the call returned nil.
    Chunk("result = 1");
    // Probe succeeding shows the refusal raised no Lua error and only set LastError.
    ASSERT_TRUE(Probe(std::string("result = ") + c.call)) << Lua().LastError();
    EXPECT_EQ(Lua().LastError(), c.message);
    EXPECT_EQ(Eval("result"), "nil");
    EXPECT_EQ(engine->Caret().file, "main.iet");
    EXPECT_EQ(engine->Caret().index, 0);
    EXPECT_TRUE(engine->Caret().pending.empty());
    EXPECT_EQ(Lua().handlers.onEnterFrame, "frame");
  }
  // No such block: an empty table.
  ASSERT_TRUE(Probe("result = e:getScriptBlock({file='main.iet', index=2})"));
  EXPECT_EQ(Lua().LastError(), kNotFound);
  EXPECT_EQ(Eval("type(result) .. tostring(next(result))"), "tablenil");
  // Nothing was written by a refused debug call.
  EXPECT_EQ(Run(0), "");
}

// Algorithms of tags from Lua: numbers become integers in decimal, other
// keys and values are dropped, the line is -1.
TEST_F(LuaBinding, TagsFromTablesAndStrings) {
  // half=2.75 is kept as "2", while flag=true and [2]='y' do not reach the parameters. The string
  // form '@' makes a tag with no parameters.
  ASSERT_TRUE(Probe("e:enqueueTag({'wait', time=500, half=2.75, neg=-3, s='x', flag=true, [2]='y'})"
                    " e:enqueueTag('@')"));
  // A reference, so it sees every tag that enqueueTag added.
  const auto& pending = engine->Caret().pending;
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].command, "wait");
  // Tags made in Lua carry line -1.
  EXPECT_EQ(pending[0].line, -1);
  EXPECT_EQ(pending[0].parameters,
            (CScriptBlock::Parameters{{"half", "2"}, {"neg", "-3"}, {"s", "x"}, {"time", "500"}}));
  EXPECT_EQ(pending[1].command, "@");
  EXPECT_TRUE(pending[1].parameters.empty());

  // tag runs at once, its '$' parameters evaluated.
  ASSERT_TRUE(Probe("e:tag({'var', name='x', data='$1+2'}) result = e:var('x')"));
  EXPECT_EQ(engine->Variables().GetString("x"), "3");
  EXPECT_EQ(Eval("result"), "3");
}

TEST_F(LuaBinding, ScriptStackStatusAndBlocks) {
  Write("sub.iet", "[debugprint data=s1]\n[debugprint data=s2]\n");
  // This sets main.iet's position to 1 before the calls push two sub.iet frames.
  engine->Caret().index = 1;
  ASSERT_FALSE(engine->Call("sub.iet", ""));
  ASSERT_FALSE(engine->Call("sub.iet", ""));
  // Caret() is now the top frame, the second sub.iet call, so this moves that frame to index 1.
  engine->Caret().index = 1;
  // The stack is indexed from 0 at the bottom. #s counts keys 1 and 2, so 0 to #s covers all three
  // frames and s[3] is nil.
  ASSERT_TRUE(Probe("local s = e:getScriptStack() local t = {}"
                    " for i = 0, #s do t[#t + 1] = s[i].file .. ':' .. s[i].index end"
                    " result = table.concat(t, ' ') .. ' ' .. tostring(s[3])"));
  EXPECT_EQ(Eval("result"), "main.iet:1 sub.iet:0 sub.iet:1 nil");

  // Block index 1 is the second line of sub.iet, so line is 2: indices start at 0 and lines at 1.
  ASSERT_TRUE(Probe("local b = e:getScriptBlock({file='sub.iet', index=1})"
                    " result = b.command .. ' ' .. b.line .. ' ' .. b.parameter.data"));
  EXPECT_EQ(Eval("result"), "debugprint 2 s2");

  // The caret's own setter: previous and current, no state actions.
  engine->Caret().waitDeadline = 77;
  ASSERT_TRUE(Probe("e:setScriptStatus(3) result = e:getScriptStatus()"));
  EXPECT_EQ(Eval("result"), "3");
  ASSERT_TRUE(Probe("e:setScriptStatus(0)"));
  EXPECT_EQ(engine->Caret().previous, 3);
  EXPECT_EQ(engine->Caret().waitDeadline, 77u);

  // Unknown keys such as other are ignored.
  ASSERT_TRUE(Probe("e:setScriptStack({file='main.iet', index=1, other=5})"));
  EXPECT_EQ(engine->Caret().file, "main.iet");
  EXPECT_EQ(engine->Caret().index, 1);
  // With file left out, the current file is kept and only the index moves.
  ASSERT_TRUE(Probe("e:setScriptStack({index=0})"));
  EXPECT_EQ(engine->Caret().file, "main.iet");
  EXPECT_EQ(engine->Caret().index, 0);
}

TEST_F(LuaBinding, EventHandlerNames) {
  // onClickWaitIn sets the onClickWait field. The number given for onClickWaitOut leaves it empty,
  // and other is ignored.
  ASSERT_TRUE(Probe("e:setEventHandler({onEnterFrame='a.b', onClickWaitIn='w', onClickWaitOut=5,"
                    " onSave='s', onLoad='l', other='x'})"));
  const CLua::SHandlers& h = Lua().handlers;
  EXPECT_EQ(h.onEnterFrame, "a.b");
  EXPECT_EQ(h.onClickWait, "w");
  EXPECT_EQ(h.onClickWaitOut, "");
  EXPECT_EQ(h.onSave, "s");
  EXPECT_EQ(h.onLoad, "l");
  // Only the keys given change, and an empty string clears a name.
  ASSERT_TRUE(Probe("e:setEventHandler({onClickWait='v', onEnterFrame=''})"));
  EXPECT_EQ(h.onClickWait, "v");
  EXPECT_EQ(h.onEnterFrame, "");
}

TEST_F(LuaBinding, DebugNowAndRandom) {
  // The engine clock is set to 1234 before Lua runs, so e:now() returns it.
  engine->Update(1234);
  Run(0);
  // 200 draws must be integers within 0..65535, with more than 100 distinct values among them.
  ASSERT_TRUE(Probe("e:debug('hello') local r = {} for i = 1, 200 do"
                    " local n = e:random() assert(n >= 0 and n <= 65535 and n % 1 == 0) r[n] = true end"
                    " local k = 0 for _ in pairs(r) do k = k + 1 end result = e:now() .. ' ' .. tostring(k > 100)"));
  EXPECT_EQ(Eval("result"), "1234 true");
  // The debug line is written on the next Run, with a "Lua: " prefix.
  EXPECT_EQ(Run(0), "Lua: hello\n");
}

} // namespace
} // namespace orvanta::test
