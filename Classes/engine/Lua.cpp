// The Lua state: set-up, the capped allocator, chunks, calls by dotted
// name, the tag filter and the handler calls.
//
// Lua errors are longjmps: the bodies that may raise one run inside
// lua_cpcall and hold no C++ object that needs destroying; C++ exceptions
// are caught before they reach a Lua frame.
#include "engine/Lua.h"

#include "engine/LuaPluto.h"
#include "script/Script.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

namespace orvanta {

namespace {

constexpr std::size_t kNameRefs = 4096; // tag names kept for the filter's fast path
const char kNotFound[] = "指定されたfunctionが見つかりません";

const CScriptBlock::Parameters kNoParameters;

// Reads a chunk: firstLine - 1 line feeds, then the code, so that Lua
// counts the script's own lines.
struct SChunk {
  int feeds;
  std::string_view code;
  bool done = false;
};

const char* ReadChunk(lua_State*, void* ud, size_t* size) {
  static const std::string kFeeds(64, '\n');
  SChunk& c = *static_cast<SChunk*>(ud);
  if (c.feeds > 0) {
    int n = c.feeds < 64 ? c.feeds : 64;
    c.feeds -= n;
    *size = static_cast<size_t>(n);
    return kFeeds.data();
  }
  if (c.done) return nullptr;
  c.done = true;
  *size = c.code.size();
  return c.code.data();
}

struct SCall {
  CLua* lua;
  const std::string* name;
  const CScriptBlock::Parameters* params;
  bool found;
};

// The function at the dotted path, the instance and the parameters.
int CallBody(lua_State* L) {
  SCall& c = *static_cast<SCall*>(lua_touserdata(L, 1));
  const std::string& name = *c.name;
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  for (std::size_t start = 0;;) {
    if (!lua_istable(L, -1)) return 0;
    std::size_t dot = name.find('.', start);
    std::size_t end = dot == std::string::npos ? name.size() : dot;
    lua_pushlstring(L, name.data() + start, end - start);
    lua_gettable(L, -2);
    lua_remove(L, -2);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (!lua_isfunction(L, -1)) return 0;
  c.found = true;
  c.lua->PushSelf();
  if (c.params->empty()) {
    lua_call(L, 1, 0);
  } else {
    PushParameters(L, *c.params);
    lua_call(L, 2, 0);
  }
  return 0;
}

struct SFilter {
  CLua* lua;
  const CScriptBlock* block;
  bool handled;
  int ref; // set to a new reference of the name's string when asked (-1)
};

int FilterBody(lua_State* L) {
  SFilter& f = *static_cast<SFilter*>(lua_touserdata(L, 1));
  f.lua->PushFilter();
  const std::string& command = f.block->command;
  lua_pushlstring(L, command.data(), command.size());
  if (f.ref == -1) {
    lua_pushvalue(L, -1);
    f.ref = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  lua_gettable(L, -2);
  if (!lua_isfunction(L, -1)) return 0;
  f.lua->PushSelf();
  PushParameters(L, f.block->parameters);
  lua_call(L, 2, 1);
  if (lua_isboolean(L, -1)) f.handled = lua_toboolean(L, -1) != 0;
  return 0;
}

int Collect(lua_State* L) {
  lua_gc(L, LUA_GCCOLLECT, 0);
  return 0;
}

} // namespace

void PushParameters(lua_State* L, const CScriptBlock::Parameters& params) {
  lua_createtable(L, 0, static_cast<int>(params.size()));
  for (const auto& [key, value] : params) {
    lua_pushlstring(L, key.data(), key.size());
    lua_pushlstring(L, value.data(), value.size());
    lua_rawset(L, -3);
  }
}

void* CLua::Alloc(void* ud, void* ptr, size_t osize, size_t nsize) {
  std::size_t& used = *static_cast<std::size_t*>(ud);
  if (nsize == 0) {
    std::free(ptr);
    used -= osize;
    return nullptr;
  }
  if (nsize > osize && nsize - osize > kMemoryLimit - used) return nullptr;
  void* p = std::realloc(ptr, nsize);
  if (p) used = used - osize + nsize;
  return p;
}

int CLua::Setup(lua_State* L) {
  CLua* self = static_cast<CLua*>(lua_touserdata(L, 1));
  static const luaL_Reg kLibraries[] = {
      {"", luaopen_base},           {LUA_LOADLIBNAME, luaopen_package}, {LUA_TABLIBNAME, luaopen_table},
      {LUA_IOLIBNAME, luaopen_io},  {LUA_OSLIBNAME, luaopen_os},        {LUA_STRLIBNAME, luaopen_string},
      {LUA_MATHLIBNAME, luaopen_math}, {LUA_DBLIBNAME, luaopen_debug},
  };
  for (const luaL_Reg& lib : kLibraries) {
    lua_pushcfunction(L, lib.func);
    lua_pushstring(L, lib.name);
    lua_call(L, 1, 0);
  }
  OpenBinding(L, self);
  self->m_selfRef = luaL_ref(L, LUA_REGISTRYINDEX);
  OpenPluto(L);
  lua_pop(L, 1);
  lua_pushboolean(L, 0);
  self->m_filterRef = luaL_ref(L, LUA_REGISTRYINDEX);
  return 0;
}

CLua::CLua(IEngineCore& core) : m_core(core) {
  m_L = lua_newstate(Alloc, &m_used);
  if (int status = m_L ? lua_cpcall(m_L, Setup, this) : 0) {
    TakeError(status);
    std::fprintf(stderr, "orvanta: cannot set up Lua: %s\n", m_lastError.c_str());
    lua_close(m_L);
    m_L = nullptr;
  }
  core.RegisterTag("calllua", this, &CLua::TagCallLua);
}

CLua::~CLua() {
  if (m_L) lua_close(m_L);
}

void CLua::PushSelf() { lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_selfRef); }
void CLua::PushFilter() { lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_filterRef); }

void CLua::SetFilter() {
  ++m_epoch;
  m_hasFilter = lua_istable(m_L, -1);
  lua_rawseti(m_L, LUA_REGISTRYINDEX, m_filterRef);
}

// Error values that are not strings or numbers get a fixed text.
void CLua::TakeError(int status) {
  char number[64];
  std::string_view text = "(error object is not a string)";
  if (lua_type(m_L, -1) == LUA_TSTRING) {
    std::size_t n;
    const char* s = lua_tolstring(m_L, -1, &n);
    text = std::string_view(s, n);
  } else if (lua_type(m_L, -1) == LUA_TNUMBER) {
    int n = std::snprintf(number, sizeof number, LUA_NUMBER_FMT, lua_tonumber(m_L, -1));
    text = std::string_view(number, static_cast<std::size_t>(n));
  }
  Guarded([&] { m_lastError = text; });
  lua_pop(m_L, 1);
  // Finalizers run here: in a protected call too.
  if (status == LUA_ERRMEM) lua_cpcall(m_L, Collect, nullptr);
}

void CLua::CaughtException() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    try {
      m_lastError = e.what();
    } catch (...) {
    }
  } catch (...) {
    try {
      m_lastError = "unknown exception";
    } catch (...) {
    }
  }
}

bool CLua::Protected(lua_CFunction f, void* ud) {
  if (!m_L) {
    m_lastError = "Lua is not available";
    return true;
  }
  SEntry entry(*this);
  int top = lua_gettop(m_L);
  int status = lua_cpcall(m_L, f, ud);
  if (status) TakeError(status);
  lua_settop(m_L, top);
  return status != 0;
}

bool CLua::RunChunk(std::string_view code, const std::string& name, int firstLine) {
  if (!m_L) {
    m_lastError = "Lua is not available";
    return true;
  }
  SEntry entry(*this);
  int top = lua_gettop(m_L);
  SChunk chunk{firstLine > 1 ? firstLine - 1 : 0, code};
  int status = lua_load(m_L, ReadChunk, &chunk, name.c_str());
  if (!status) status = lua_pcall(m_L, 0, 0, 0);
  if (status) TakeError(status);
  lua_settop(m_L, top);
  return status != 0;
}

bool CLua::CallFunction(const std::string& name, const CScriptBlock::Parameters& params) {
  SCall call{this, &name, &params, false};
  if (Protected(CallBody, &call)) return true;
  if (call.found) return false;
  SetErrorText(kNotFound);
  return true;
}

// A table without a metatable that has no function under the tag's name
// is answered without a protected call; the names it is asked for are
// interned once in the registry for that. Outside Lua, that answer holds
// until the epoch changes and then needs no Lua at all.
bool CLua::FilterTag(const CScriptBlock& b, bool& handled) {
  handled = false;
  if (!m_hasFilter) return false;
  SRecentName& recent = Recent(b.command);
  if (recent.epoch == m_epoch && m_entered == 0 && recent.name == b.command) return false;
  const int ref = NameRef(b.command);
  if (ref) {
    PushFilter();
    bool plain = !lua_getmetatable(m_L, -1);
    if (plain) {
      lua_rawgeti(m_L, LUA_REGISTRYINDEX, ref);
      lua_rawget(m_L, -2);
    }
    bool none = plain && !lua_isfunction(m_L, -1);
    lua_pop(m_L, 2);
    if (none) {
      // NameRef left the name in its slot unless copying it failed.
      if (m_entered == 0 && recent.ref == ref && recent.name == b.command) recent.epoch = m_epoch;
      return false;
    }
  }
  SFilter filter{this, &b, false, !ref && m_names.size() < kNameRefs ? -1 : 0};
  bool failed = Protected(FilterBody, &filter);
  if (filter.ref > 0) Guarded([&] { m_names.emplace(b.command, filter.ref); });
  handled = !failed && filter.handled;
  return failed;
}

CLua::SRecentName& CLua::Recent(const std::string& name) {
  std::size_t slot = 0;
  if (!name.empty())
    slot = (name.size() * 31 + static_cast<unsigned char>(name[0]) * 7 +
            static_cast<unsigned char>(name.back())) & 63;
  return m_recent[slot];
}

int CLua::NameRef(const std::string& name) {
  SRecentName& recent = Recent(name);
  if (recent.ref && recent.name == name) return recent.ref;
  auto it = m_names.find(name);
  if (it == m_names.end()) return 0;
  recent.ref = 0;
  recent.epoch = 0;
  if (Guarded([&] { recent.name = name; })) return it->second;
  recent.ref = it->second;
  return it->second;
}

void CLua::CallHook(std::string& name, const char* label) {
  if (name.empty()) return;
  std::string called = name;
  if (!CallFunction(called, kNoParameters)) return;
  m_core.Log(1, "[Lua] %s %s: %s", label, called.c_str(), m_lastError.c_str());
  name.clear();
}

void CLua::CallFileHook(std::string& name, const char* label, const std::string& file) {
  if (name.empty()) return;
  std::string called = name;
  CScriptBlock::Parameters params{{"file", file}};
  if (!CallFunction(called, params)) return;
  m_core.Log(1, "[Lua] %s %s: %s", label, called.c_str(), m_lastError.c_str());
  name.clear();
}

// A block's line is that of [/lua]; the code starts on the line of [lua].
void CLua::RunBlocks(const CScript& script, const std::string& file) {
  CScriptBlock b;
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script.Name(script.CommandId(i)) != "lua") continue;
    script.Materialise(i, b);
    auto it = b.parameters.find("script");
    if (it == b.parameters.end()) continue;
    const std::string& code = it->second;
    int feeds = 0;
    for (char c : code) feeds += c == '\n';
    if (RunChunk(code, "@" + file, b.line - feeds))
      m_core.Log(1, "%s(%d): [Lua] %s", file.c_str(), b.line, m_lastError.c_str());
  }
}

// Replayed from a save slot it does nothing: a slot never holds it.
void CLua::TagCallLua(CScriptBlock& b, bool internal) {
  if (internal) return;
  if (CallFunction(Param(b, "function"), b.parameters))
    m_core.Log(1, "%s(%d): [Lua] %s", m_core.CurrentFile().c_str(), b.line, m_lastError.c_str());
}

} // namespace orvanta
