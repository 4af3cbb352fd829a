// pluto.persist plus pluto.unpersist of a table of 100,000 small tables,
// against a deep copy of the same table written in Lua, in the same run.
// Counters: both CPU times, their ratio, and the size of the string.
#include "engine/LuaPluto.h"

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

constexpr int kTables = 100000;

constexpr const char* kSetup = R"lua(
local n = ...
DATA = {}
for i = 1, n do
  DATA[i] = {i, i + 1, name = "item" .. i, x = i * 0.5, flag = i % 2 == 0}
end
function deepcopy(t)
  local r = {}
  for k, v in pairs(t) do
    if type(v) == "table" then v = deepcopy(v) end
    r[k] = v
  end
  return r
end
function viapluto(t)
  local s = pluto.persist({}, t)
  SIZE = #s
  return pluto.unpersist({}, s)
end
)lua";

// CPU time of this thread: other work on the machine does not count.
double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Calls the global function on DATA after a full collection; returns the
// CPU seconds of the call, or -1 when it fails or its result is not a copy.
double Time(lua_State* L, const char* function) {
  lua_gc(L, LUA_GCCOLLECT, 0);
  lua_getglobal(L, function);
  lua_getglobal(L, "DATA");
  double start = ThreadSeconds();
  int rc = lua_pcall(L, 1, 1, 0);
  double seconds = ThreadSeconds() - start;
  bool copied = rc == 0 && lua_istable(L, -1) && lua_objlen(L, -1) == kTables;
  lua_pop(L, 1);
  return copied ? seconds : -1;
}

void BM_PlutoRoundTrip(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  orvanta::OpenPluto(L);
  lua_settop(L, 0);
  if (luaL_loadstring(L, kSetup) != 0) {
    state.SkipWithError("set-up does not compile");
    lua_close(L);
    return;
  }
  lua_pushinteger(L, kTables);
  lua_call(L, 1, 0);
  double ours = 0, copy = 0;
  for (auto _ : state) {
    double a = Time(L, "viapluto"), b = Time(L, "deepcopy");
    if (a < 0 || b < 0) {
      state.SkipWithError("a copy failed");
      break;
    }
    ours += a;
    copy += b;
  }
  lua_getglobal(L, "SIZE");
  double n = double(state.iterations());
  state.counters["pluto_s"] = ours / n;
  state.counters["deepcopy_s"] = copy / n;
  state.counters["vs_deepcopy"] = ours / copy;
  state.counters["bytes"] = lua_tonumber(L, -1);
  lua_close(L);
}

} // namespace

BENCHMARK(BM_PlutoRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(5);
