// pluto.unpersist of arbitrary bytes, in a fresh state per input whose
// allocator refuses to grow past 64 MiB. Junk must fail with a pluto error
// (or run out of memory); a value that unpersists must persist again with
// the perms turned round, and that string must unpersist.
#include "engine/LuaPluto.h"

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {

constexpr size_t kCap = size_t{64} << 20;

// Lua 5.1 passes osize 0 with a null ptr, and a shrink must not fail.
void* CappedAlloc(void* ud, void* ptr, size_t osize, size_t nsize) {
  size_t& used = *static_cast<size_t*>(ud);
  if (nsize == 0) {
    free(ptr);
    used -= osize;
    return nullptr;
  }
  if (nsize > osize && nsize - osize > kCap - used) return nullptr;
  void* p = realloc(ptr, nsize);
  if (p) used = used - osize + nsize;
  return p;
}

// Called with the bytes; returns nil, or the text of a fault.
constexpr const char* kCheck = R"lua(
local data = ...
local perms = {print = print, [1] = newproxy(), [true] = coroutine.create(function() end),
               meta = {__index = string}, [0.5] = "a string"}
local function expected(e, ...)
  if type(e) ~= "string" then return false end
  if e:find("not enough memory", 1, true) then return true end
  for _, text in ipairs{...} do
    if e:find(text, 1, true) then return true end
  end
  return false
end
local ok, v = pcall(pluto.unpersist, perms, data)
if not ok then
  if expected(v, "pluto.unpersist: ") then return nil end
  return "unpersist: " .. tostring(v)
end
local reverse = {}
for k, x in pairs(perms) do reverse[x] = k end
-- Persisting walks the tables in its own order, so a shared table can sit
-- deeper than where unpersisting met it first.
local s
ok, s = pcall(pluto.persist, reverse, v)
if not ok then
  if expected(s, "pluto.persist: tables nested deeper than") then return nil end
  return "persist: " .. tostring(s)
end
local e
ok, e = pcall(pluto.unpersist, perms, s)
if not ok and not expected(e, "pluto.unpersist: tables nested deeper than") then
  return "unpersist again: " .. tostring(e)
end
return nil
)lua";

struct Input {
  const uint8_t* data;
  size_t size;
  bool fault;
};

int Check(lua_State* L) {
  auto* in = static_cast<Input*>(lua_touserdata(L, 1));
  for (lua_CFunction open : {luaopen_base, luaopen_string}) {
    lua_pushcfunction(L, open);
    lua_call(L, 0, 0);
  }
  orvanta::OpenPluto(L);
  if (luaL_loadstring(L, kCheck) != 0) lua_error(L);
  lua_pushlstring(L, reinterpret_cast<const char*>(in->data), in->size);
  lua_call(L, 1, 1);
  if (!lua_isnil(L, -1)) {
    fprintf(stderr, "fuzz_pluto: %s\n", lua_tostring(L, -1));
    in->fault = true;
  }
  return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t used = 0;
  lua_State* L = lua_newstate(CappedAlloc, &used);
  if (!L) return 0;
  Input in{data, size, false};
  int rc = lua_cpcall(L, Check, &in);
  if (rc != 0 && rc != LUA_ERRMEM) {
    fprintf(stderr, "fuzz_pluto: %s\n", lua_tostring(L, -1));
    in.fault = true;
  }
  lua_close(L);
  if (in.fault) __builtin_trap();
  return 0;
}
