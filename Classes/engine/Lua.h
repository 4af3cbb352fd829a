// The Lua bridge: one Lua 5.1 state for the engine's life. Scripts reach
// it through lua blocks (run when their file loads), the tag calllua, the
// handlers the engine calls by name and the tag filter; Lua reaches the
// engine through the methods of the global table CLua, called on the
// instance every handler receives first (LuaBinding.cpp).
//
// Every entry into Lua is a protected call: a Lua error becomes the last
// error and never unwinds C++ frames. The state may not grow past
// kMemoryLimit bytes; allocations beyond fail with "not enough memory".
#pragma once

#include "engine/EngineCore.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace orvanta {

class CLua {
public:
  static constexpr std::size_t kMemoryLimit = std::size_t(256) << 20;

  // The names of the Lua functions the engine calls; a dotted name is a
  // path of table fields from the globals, empty means none.
  struct SHandlers {
    std::string onEnterFrame, onClickWait, onClickWaitOut, onSave, onLoad;
  };

  // Registers the tag calllua on core.
  explicit CLua(IEngineCore& core);
  ~CLua();
  CLua(const CLua&) = delete;
  CLua& operator=(const CLua&) = delete;

  // Loads code as a chunk named name whose first line is firstLine, and
  // runs it. True on failure.
  bool RunChunk(std::string_view code, const std::string& name = "=chunk", int firstLine = 1);
  // Calls the function at the dotted path name with the instance and,
  // when there are any, a table of the parameters. True on failure.
  bool CallFunction(const std::string& name, const CScriptBlock::Parameters& params);
  // Asks the tag filter about b (parameters already evaluated). True on
  // failure; handled tells that the tag must not run.
  bool FilterTag(const CScriptBlock& b, bool& handled);
  // Whether FilterTag can answer anything but "not handled".
  bool HasFilter() const { return m_hasFilter; }
  const std::string& LastError() const { return m_lastError; }

  // Calls a handler without parameters; on failure logs
  // "[Lua] <label> <name>: <error>" at level 1 and empties name.
  void CallHook(std::string& name, const char* label);
  // The same with the table {file = file}.
  void CallFileHook(std::string& name, const char* label, const std::string& file);
  // Runs the lua blocks of a newly loaded script, in order; a failing one
  // is logged as "<file>(<line>): [Lua] <error>".
  void RunBlocks(const CScript& script, const std::string& file);

  SHandlers handlers;

  // For the binding. Whoever is given the state may change the tag filter:
  // what FilterTag learnt about it is forgotten.
  IEngineCore& Core() { return m_core; }
  lua_State* State() {
    ++m_epoch;
    return m_L;
  }
  // Sets the last error to the engine's text of a fixed UTF-8 message.
  void SetErrorText(std::string_view utf8) noexcept {
    Guarded([&] { m_lastError = m_core.Text(utf8); });
  }
  // Sets the last error from the error value on the stack (popped) of a
  // call that ended with status; after a memory error the garbage is
  // collected, so that the next call has room again.
  void TakeError(int status);
  // Runs f, turning a C++ exception into the last error. True when it threw.
  template <class F>
  bool Guarded(F&& f) noexcept {
    try {
      f();
      return false;
    } catch (...) {
      CaughtException();
      return true;
    }
  }
  // Sets the value at the top of the stack (popped) as the tag filter.
  void SetFilter();
  void PushFilter();
  // Pushes the instance.
  void PushSelf();
  // Scratch values the binding fills and then pushes from: nothing on the
  // stack of a function that Lua may leave by an error needs destroying.
  std::string text;
  CScriptBlock block;

private:
  // Brackets every entry into Lua from the engine: Lua code runs only
  // inside one, so a new epoch starts with each.
  struct SEntry {
    explicit SEntry(CLua& lua) : m_lua(lua) {
      ++lua.m_epoch;
      ++lua.m_entered;
    }
    ~SEntry() { --m_lua.m_entered; }
    SEntry(const SEntry&) = delete;
    SEntry& operator=(const SEntry&) = delete;
    CLua& m_lua;
  };

  void CaughtException() noexcept;
  // lua_cpcall(f, ud) with the nesting limit; on failure the last error
  // is set. True on failure.
  bool Protected(lua_CFunction f, void* ud);
  // Installs the libraries, the binding and the instance (in a protected call).
  static int Setup(lua_State* L);
  static void* Alloc(void* ud, void* ptr, size_t osize, size_t nsize);
  void TagCallLua(CScriptBlock& b, bool internal);

  IEngineCore& m_core;
  std::size_t m_used = 0;
  lua_State* m_L = nullptr;
  std::string m_lastError;
  int m_selfRef = LUA_NOREF;
  int m_filterRef = LUA_NOREF;
  bool m_hasFilter = false;
  // Lua runs only inside entries and through State(): between two, the
  // tag filter and its table cannot change. m_epoch counts both;
  // m_entered is the number of entries running.
  unsigned long long m_epoch = 1;
  int m_entered = 0;

  std::unordered_map<std::string, int> m_names; // tag name -> registry ref of its Lua string
  // The names found lately, by a cheap hash: most lookups end here. epoch
  // is the one in which the filter was found to be a table without a
  // metatable and without a function under the name (0: none).
  struct SRecentName {
    std::string name;
    int ref = 0;
    unsigned long long epoch = 0;
  };
  SRecentName m_recent[64];
  SRecentName& Recent(const std::string& name);
  // The registry reference of a tag name's Lua string, 0 when not kept.
  int NameRef(const std::string& name);
};

// Pushes a table of the parameters, names to values.
void PushParameters(lua_State* L, const CScriptBlock::Parameters& params);

// Installs the methods table as the global CLua and the instance's
// metatable; the instance is a full userdata holding lua (LuaBinding.cpp).
void OpenBinding(lua_State* L, CLua* lua);

} // namespace orvanta
