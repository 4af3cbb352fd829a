// The methods of CLua as Lua sees them. Each is a C closure whose upvalue
// is the bridge; argument 1 must be the instance (a full userdata holding
// the bridge, with the binding's metatable). Arguments are told apart by
// lua_type alone: a number is never taken for a string or the reverse.
// An invalid argument sets the last error and the method returns nothing.
//
// A method keeps no C++ object on its stack while it calls Lua functions
// that may raise: C++ work runs inside Guarded and leaves its results in
// the bridge's scratch values, which are pushed afterwards.
#include "engine/Lua.h"

#include "file/PackFile.h"
#include "input/Input.h"
#include "script/Script.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>

extern "C" {
#include <lauxlib.h>
}

namespace orvanta {

namespace {

char kMetatableKey; // its address keys the instance's metatable in the registry

// Sets the message as the last error and returns nil.
int Invalid(lua_State* L, CLua* lua, const char* message) {
  lua->SetErrorText(message);
  lua_pushnil(L);
  return 1;
}

// The bridge of a method call, or null (with the method's message) when
// argument 1 is not the instance.
CLua* Self(lua_State* L, const char* invalid) {
  CLua* lua = static_cast<CLua*>(lua_touserdata(L, lua_upvalueindex(1)));
  if (lua_type(L, 1) == LUA_TUSERDATA && lua_getmetatable(L, 1)) {
    lua_pushlightuserdata(L, &kMetatableKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool ours = lua_rawequal(L, -1, -2) && lua_objlen(L, 1) == sizeof(CLua*);
    lua_pop(L, 2);
    if (ours && *static_cast<CLua**>(lua_touserdata(L, 1)) == lua) return lua;
  }
  return Invalid(L, lua, invalid), nullptr;
}

// A number's integer part, held within [lo, hi]; NaN gives 0.
int64_t Clamp(lua_Number n, int64_t lo, int64_t hi) {
  if (!(n == n)) return 0;
  n = std::trunc(n);
  if (n <= static_cast<lua_Number>(lo)) return lo;
  if (n >= static_cast<lua_Number>(hi)) return hi;
  return static_cast<int64_t>(n);
}

int32_t ToInt32(lua_State* L, int i) {
  return static_cast<int32_t>(Clamp(lua_tonumber(L, i), INT32_MIN, INT32_MAX));
}

// t[key] without metamethods, pushed.
void RawField(lua_State* L, int t, const char* key) {
  lua_pushstring(L, key);
  lua_rawget(L, t);
}

// The tag at argument 2 into lua->block, line -1: a string is a name, a
// table has the name at key 1 and a parameter for each string key whose
// value is a string or a number (written as an integer in decimal).
bool ReadTag(lua_State* L, CLua* lua) {
  int type = lua_type(L, 2);
  if (type == LUA_TSTRING) {
    return !lua->Guarded([&] {
      lua->block = CScriptBlock(lua_tostring(L, 2), -1);
    });
  }
  if (type != LUA_TTABLE) return false;
  lua_rawgeti(L, 2, 1);
  if (lua_type(L, -1) != LUA_TSTRING) {
    lua_pop(L, 1);
    return false;
  }
  bool failed = lua->Guarded([&] {
    CScriptBlock& b = lua->block;
    std::size_t n;
    const char* name = lua_tolstring(L, -1, &n);
    b.command.assign(name, n);
    b.parameters.clear();
    b.line = -1;
    lua_pushnil(L);
    while (lua_next(L, 2)) {
      if (lua_type(L, -2) == LUA_TSTRING) {
        const char* key = lua_tolstring(L, -2, &n);
        std::string_view k(key, n);
        if (lua_type(L, -1) == LUA_TSTRING) {
          const char* value = lua_tolstring(L, -1, &n);
          b.parameters[k].assign(value, n);
        } else if (lua_type(L, -1) == LUA_TNUMBER) {
          char digits[32];
          std::snprintf(digits, sizeof digits, "%lld",
                        static_cast<long long>(Clamp(lua_tonumber(L, -1), INT64_MIN, INT64_MAX)));
          b.parameters[k] = digits;
        }
      }
      lua_pop(L, 1);
    }
  });
  lua_pop(L, 1);
  return !failed;
}

int Include(lua_State* L) {
  const char* kInvalid = "includeの引数が不正です";
  CLua* lua = Self(L, kInvalid);
  if (!lua) return 1;
  if (lua_type(L, 2) != LUA_TSTRING) return Invalid(L, lua, kInvalid);
  const char* file = lua_tostring(L, 2);
  lua_settop(L, 2);
  // The disk first; a file that loads there is not tried again.
  if (luaL_loadfile(L, file) == 0) {
    if (int status = lua_pcall(L, 0, 0, 0)) lua->TakeError(status);
    return 0;
  }
  lua_pop(L, 1);
  bool missing = true;
  if (lua->Guarded([&] {
        COrvantaPackFile f;
        missing = f.Open(file) || ReadAll(f, lua->text);
      }))
    return 0;
  if (missing) return Invalid(L, lua, "includeで対象のファイルが見つかりません");
  const char* name = lua_pushfstring(L, "@%s", file);
  int status = luaL_loadbuffer(L, lua->text.data(), lua->text.size(), name);
  if (!status) status = lua_pcall(L, 0, 0, 0);
  if (status) lua->TakeError(status);
  return 0;
}

int Debug(lua_State* L) {
  const char* kInvalid = "debugの引数が不正です";
  CLua* lua = Self(L, kInvalid);
  if (!lua) return 1;
  if (lua_type(L, 2) != LUA_TSTRING) return Invalid(L, lua, kInvalid);
  const char* message = lua_tostring(L, 2);
  lua->Guarded([&] { lua->Core().Log(0, "Lua: %s", message); });
  return 0;
}

int Now(lua_State* L) {
  CLua* lua = Self(L, "nowの引数が不正です");
  if (!lua) return 1;
  lua_pushnumber(L, lua->Core().FrameTime());
  return 1;
}

int Random(lua_State* L) {
  CLua* lua = Self(L, "randomの引数が不正です");
  if (!lua) return 1;
  lua_pushnumber(L, lua->Core().Random() & 0xFFFF);
  return 1;
}

int Tag(lua_State* L) {
  const char* kInvalid = "tagの引数が不正です";
  CLua* lua = Self(L, kInvalid);
  if (!lua) return 1;
  if (!ReadTag(L, lua)) return Invalid(L, lua, kInvalid);
  // The block is moved out: the tag may call Lua, which may run tags.
  lua->Guarded([&] {
    CScriptBlock b = std::move(lua->block);
    lua->Core().ExecuteBlock(b, false);
  });
  return 0;
}

int EnqueueTag(lua_State* L) {
  const char* kInvalid = "tagの引数が不正です";
  CLua* lua = Self(L, kInvalid);
  if (!lua) return 1;
  if (!ReadTag(L, lua)) return Invalid(L, lua, kInvalid);
  lua->Guarded([&] { lua->Core().Caret().pending.push_back(std::move(lua->block)); });
  return 0;
}

int Var(lua_State* L) {
  const char* kInvalid = "varの引数が不正です";
  CLua* lua = Self(L, kInvalid);
  if (!lua) return 1;
  if (lua_type(L, 2) != LUA_TSTRING) return Invalid(L, lua, kInvalid);
  std::size_t n;
  const char* expr = lua_tolstring(L, 2, &n);
  if (lua->Guarded([&] { lua->text = lua->Core().Variables().Evaluate(std::string_view(expr, n)); }))
    return 0;
  lua_pushlstring(L, lua->text.data(), lua->text.size());
  return 1;
}

int SetTagFilter(lua_State* L) {
  CLua* lua = Self(L, "setTagFilterの引数が不正です");
  if (!lua) return 1;
  lua_settop(L, 2);
  lua->SetFilter();
  return 0;
}

int GetScriptStatus(lua_State* L) {
  CLua* lua = Self(L, "getScriptStatusの引数が不正です");
  if (!lua) return 1;
  lua_pushnumber(L, lua->Core().Caret().state);
  return 1;
}

// The caret's own setter: none of the actions of entering a state.
int SetScriptStatus(lua_State* L) {
  const char* kInvalid = "setScriptStatusの引数が不正です";
  CLua* lua = Self(L, kInvalid);
  if (!lua) return 1;
  if (lua_type(L, 2) != LUA_TNUMBER) return Invalid(L, lua, kInvalid);
  lua->Core().Caret().Set(ToInt32(L, 2));
  return 0;
}

void PushPosition(lua_State* L, const IEngineCore::CCaret& c) {
  lua_createtable(L, 0, 2);
  lua_pushlstring(L, c.file.data(), c.file.size());
  lua_setfield(L, -2, "file");
  lua_pushnumber(L, c.index);
  lua_setfield(L, -2, "index");
}

// Keys from 0: the callers, oldest first, then the current position.
int GetScriptStack(lua_State* L) {
  CLua* lua = Self(L, "getScriptStackの引数が不正です");
  if (!lua) return 1;
  const std::vector<IEngineCore::CCaret>& stack = lua->Core().CallStack();
  const int n = static_cast<int>(stack.size());
  lua_createtable(L, n, 1);
  for (int i = 0; i < n; ++i) {
    PushPosition(L, stack[static_cast<std::size_t>(i)]);
    lua_rawseti(L, -2, i);
  }
  PushPosition(L, lua->Core().Caret());
  lua_rawseti(L, -2, n);
  return 1;
}

// The current position moves only to a loaded file and an index from 0.
int SetScriptStack(lua_State* L) {
  const char* kInvalid = "setScriptStackの引数が不正です";
  CLua* lua = Self(L, kInvalid);
  if (!lua) return 1;
  if (lua_type(L, 2) != LUA_TTABLE) return Invalid(L, lua, kInvalid);
  lua_settop(L, 2);
  RawField(L, 2, "file");
  RawField(L, 2, "index");
  const bool hasFile = lua_type(L, 3) == LUA_TSTRING, hasIndex = lua_type(L, 4) == LUA_TNUMBER;
  const int32_t index = hasIndex ? ToInt32(L, 4) : 0;
  if (hasIndex && (index < 0 || lua_tonumber(L, 4) < 0)) return Invalid(L, lua, kInvalid);
  if (hasFile) {
    std::size_t n;
    const char* file = lua_tolstring(L, 3, &n);
    bool loaded = false;
    if (lua->Guarded([&] {
          lua->text.assign(file, n);
          loaded = lua->Core().Blocks(lua->text) != nullptr;
        }))
      return 0;
    if (!loaded) return Invalid(L, lua, kInvalid);
  }
  lua->Guarded([&] {
    IEngineCore::CCaret& caret = lua->Core().Caret();
    if (hasFile) caret.file = lua->text;
    if (hasIndex) caret.index = index;
  });
  return 0;
}

// {command, line, parameter} of a block of a loaded script; an empty
// table when there is no such block.
int GetScriptBlock(lua_State* L) {
  CLua* lua = Self(L, "getScriptBlockの引数が不正です");
  if (!lua) return 1;
  if (lua_type(L, 2) != LUA_TTABLE) return Invalid(L, lua, "getScriptBlockの引数が不正です");
  lua_settop(L, 2);
  RawField(L, 2, "file");
  RawField(L, 2, "index");
  bool found = false;
  if (lua_type(L, 3) == LUA_TSTRING && lua_type(L, 4) == LUA_TNUMBER) {
    std::size_t n;
    const char* file = lua_tolstring(L, 3, &n);
    const lua_Number index = lua_tonumber(L, 4);
    lua->Guarded([&] {
      lua->text.assign(file, n);
      const CScript* script = lua->Core().Blocks(lua->text);
      if (!script || !(index >= 0) || index >= static_cast<lua_Number>(script->size()) ||
          index != std::trunc(index))
        return;
      script->Materialise(static_cast<std::size_t>(index), lua->block);
      found = true;
    });
  }
  if (!found) {
    lua->SetErrorText("getScriptBlockの引数が不正です。指定されたブロックは見つかりません");
    lua_newtable(L);
    return 1;
  }
  const CScriptBlock& b = lua->block;
  lua_createtable(L, 0, 3);
  lua_pushlstring(L, b.command.data(), b.command.size());
  lua_setfield(L, -2, "command");
  lua_pushnumber(L, b.line);
  lua_setfield(L, -2, "line");
  PushParameters(L, b.parameters);
  lua_setfield(L, -2, "parameter");
  return 1;
}

// Keys other than the handlers' are ignored, and so are values that are
// not strings.
int SetEventHandler(lua_State* L) {
  const char* kInvalid = "setEventHandlerの引数が不正です";
  CLua* lua = Self(L, kInvalid);
  if (!lua) return 1;
  if (lua_type(L, 2) != LUA_TTABLE) return Invalid(L, lua, kInvalid);
  CLua::SHandlers& h = lua->handlers;
  struct SKey {
    const char* key;
    std::string CLua::SHandlers::*name;
  };
  static const SKey kKeys[] = {
      {"onEnterFrame", &CLua::SHandlers::onEnterFrame},     {"onClickWait", &CLua::SHandlers::onClickWait},
      {"onClickWaitIn", &CLua::SHandlers::onClickWait},     {"onClickWaitOut", &CLua::SHandlers::onClickWaitOut},
      {"onSave", &CLua::SHandlers::onSave},                 {"onLoad", &CLua::SHandlers::onLoad},
  };
  lua_settop(L, 2);
  for (const SKey& k : kKeys) {
    RawField(L, 2, k.key);
    if (lua_type(L, 3) == LUA_TSTRING) {
      std::size_t n;
      const char* value = lua_tolstring(L, 3, &n);
      lua->Guarded([&] { (h.*k.name).assign(value, n); });
    }
    lua_settop(L, 2);
  }
  return 0;
}

struct SKeyQuery {
  const char* name;
  const char* invalid;
  bool (CInput::*query)(int);
};

const SKeyQuery kKeyQueries[] = {
    {"isPush", "isPushの引数が不正です", &CInput::IsPush},
    {"isDown", "isDownの引数が不正です", &CInput::IsDown},
    {"isDownEdge", "isDownEdgeの引数が不正です", &CInput::IsDownEdge},
    {"isUpEdge", "isUpEdgeの引数が不正です", &CInput::IsUpEdge},
    {"isDecide", "isDecideの引数が不正です", &CInput::IsDownEdge},
};

// isPush, isDown, isDownEdge, isUpEdge and isDecide (the same as
// isDownEdge): the second upvalue is the query's index in kKeyQueries.
int KeyQuery(lua_State* L) {
  const SKeyQuery& q = kKeyQueries[lua_tointeger(L, lua_upvalueindex(2))];
  CLua* lua = Self(L, q.invalid);
  if (!lua) return 1;
  if (lua_type(L, 2) != LUA_TNUMBER) return Invalid(L, lua, q.invalid);
  CInput& input = lua->Core().Input();
  lua_pushboolean(L, (input.*q.query)(ToInt32(L, 2)));
  return 1;
}

int GetMousePoint(lua_State* L) {
  CLua* lua = Self(L, "getMousePointの引数が不正です");
  if (!lua) return 1;
  CInput::SPoint p = lua->Core().Input().GetStagePoint();
  lua_createtable(L, 0, 2);
  lua_pushnumber(L, p.x);
  lua_setfield(L, -2, "x");
  lua_pushnumber(L, p.y);
  lua_setfield(L, -2, "y");
  return 1;
}

const luaL_Reg kMethods[] = {
    {"include", Include},
    {"debug", Debug},
    {"now", Now},
    {"random", Random},
    {"tag", Tag},
    {"enqueueTag", EnqueueTag},
    {"var", Var},
    {"setTagFilter", SetTagFilter},
    {"getScriptStatus", GetScriptStatus},
    {"setScriptStatus", SetScriptStatus},
    {"getScriptStack", GetScriptStack},
    {"setScriptStack", SetScriptStack},
    {"getScriptBlock", GetScriptBlock},
    {"setEventHandler", SetEventHandler},
    {"getMousePoint", GetMousePoint},
};

} // namespace

void OpenBinding(lua_State* L, CLua* lua) {
  lua_newtable(L);
  for (const luaL_Reg& m : kMethods) {
    lua_pushlightuserdata(L, lua);
    lua_pushcclosure(L, m.func, 1);
    lua_setfield(L, -2, m.name);
  }
  for (std::size_t i = 0; i < std::size(kKeyQueries); ++i) {
    lua_pushlightuserdata(L, lua);
    lua_pushinteger(L, static_cast<lua_Integer>(i));
    lua_pushcclosure(L, KeyQuery, 2);
    lua_setfield(L, -2, kKeyQueries[i].name);
  }
  lua_pushvalue(L, -1);
  lua_setglobal(L, "CLua");

  lua_createtable(L, 0, 1);
  lua_pushvalue(L, -2);
  lua_setfield(L, -2, "__index");
  lua_pushlightuserdata(L, &kMetatableKey);
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);

  *static_cast<CLua**>(lua_newuserdata(L, sizeof(CLua*))) = lua;
  lua_pushvalue(L, -2);
  lua_setmetatable(L, -2);
  lua_replace(L, -3);
  lua_pop(L, 1);
}

} // namespace orvanta
