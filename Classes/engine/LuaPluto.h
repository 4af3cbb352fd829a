// pluto: turns a tree of Lua values into a string and back.
//   pluto.persist(perms, root) -> string
//   pluto.unpersist(perms, string) -> value
// perms maps values to keys when persisting and keys to values when
// unpersisting: functions, userdata and threads travel only as such keys.
// The string is plain data; unpersisting it never makes code.
#pragma once

extern "C" {
#include <lua.h>
}

namespace orvanta {

// Sets the global table "pluto" (also package.loaded.pluto) and leaves it
// on the stack; returns 1, like a luaopen_ function. It raises only Lua's
// memory error.
int OpenPluto(lua_State* L);

} // namespace orvanta
