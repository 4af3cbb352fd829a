// pluto: persist and unpersist (being written; the table is empty so far).
#include "engine/LuaPluto.h"

namespace orvanta {

int OpenPluto(lua_State* L) {
  lua_newtable(L);
  lua_pushvalue(L, -1);
  lua_setglobal(L, "pluto");
  return 1;
}

} // namespace orvanta
