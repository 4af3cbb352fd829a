// An engine on a small main.iet whose bridge runs test chunks; probe(e)
// is a global function that the chunks define and CallFunction calls.
#pragma once

#include "engine/EngineFixture.h"

namespace orvanta::test {

class LuaTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(Start("[debugprint data=a]\n[stop]\n"));
  }
  CLua& Lua() { return engine->Lua(); }
  // Runs code, which must not fail.
  void Chunk(const std::string& code) {
    ASSERT_FALSE(Lua().RunChunk(code, "@t.lua")) << Lua().LastError();
  }
  // Defines probe(e) with body and calls it; false when it failed.
  bool Probe(const std::string& body, const CScriptBlock::Parameters& params = {}) {
    if (Lua().RunChunk("function probe(e, p) " + body + " end", "@t.lua")) return false;
    return !Lua().CallFunction("probe", params);
  }
  // The value of a Lua expression as tostring gives it.
  std::string Eval(const std::string& expr) {
    Chunk("_probe = tostring(" + expr + ")");
    lua_State* L = Lua().State();
    lua_getglobal(L, "_probe");
    std::string value = lua_tostring(L, -1);
    lua_pop(L, 1);
    return value;
  }
};

} // namespace orvanta::test
