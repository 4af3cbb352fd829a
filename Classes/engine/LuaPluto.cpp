// pluto: persist and unpersist on the public Lua API.
//
// The string is a header, then one value:
//   header   "OVPL", then the version byte (1)
//   value    a tag byte, then what the tag needs:
//     0 nil, 1 false, 2 true   nothing
//     3 number                 8 bytes: the IEEE 754 double, bit for bit
//     4 string                 u32 length, then the bytes
//     5 table                  u32 n, u32 m; the values at keys 1..n; m key and value
//                              pairs (the other keys); the metatable: nil or a table value
//     6 reference              u32 id: the table whose tag 5 came id-th (from 0) so far
//     7 permanent              a boolean, number or string value: the key in perms
// Every u32 is little-endian. A table is written once and then referred to,
// so shared tables stay shared and cycles end. A table, function, userdata
// or thread found in perms is written as its key; any other function,
// userdata or thread is an error. Tables nest at most kMaxDepth deep.
//
// Unpersisting makes only nil, booleans, numbers, strings, tables and the
// values of perms. Every count is checked against the bytes left before it
// is used, so junk fails with a Lua error. Both directions use only raw
// table access: no metamethod runs. Errors are raised with luaL_error, so
// nothing here owns a resource that a longjmp would leak: the output buffer
// is a userdata on the stack.
#include "engine/LuaPluto.h"

extern "C" {
#include <lauxlib.h>
}

#include <climits>
#include <cstdint>
#include <cstring>

namespace orvanta {

namespace {

constexpr char kMagic[4] = {'O', 'V', 'P', 'L'};
constexpr uint8_t kVersion = 1;
constexpr size_t kHeaderSize = 5;
constexpr int kMaxDepth = 200;
constexpr uint32_t kMaxPresize = 1u << 16; // slots made ahead for a table read
constexpr int kLevelSlots = 8;              // stack slots one table level uses

enum : uint8_t { kNil, kFalse, kTrue, kNumber, kString, kTable, kRef, kPerm };

// Stack slots of both functions: the arguments, then the table of tables
// seen (table -> id when persisting, id + 1 -> table when unpersisting),
// then the output buffer when persisting.
constexpr int kPerms = 1, kArg = 2, kIds = 3, kBuf = 4;

static_assert(sizeof(lua_Number) == 8, "numbers travel as 8-byte doubles");

// ---------------------------------------------------------------- persist

struct Writer {
  lua_State* L;
  char* data; // the userdata in slot kBuf
  size_t size;
  size_t cap;
  uint32_t tables;
};

void Reserve(Writer& w, size_t n) {
  if (w.cap - w.size >= n) return;
  if (n > (SIZE_MAX >> 2) - w.size) luaL_error(w.L, "pluto.persist: result too large");
  size_t cap = w.cap * 2;
  while (cap - w.size < n) cap *= 2;
  char* data = static_cast<char*>(lua_newuserdata(w.L, cap));
  memcpy(data, w.data, w.size);
  lua_replace(w.L, kBuf);
  w.data = data;
  w.cap = cap;
}

void PutByte(Writer& w, uint8_t b) {
  Reserve(w, 1);
  w.data[w.size++] = static_cast<char>(b);
}

void PutU32At(Writer& w, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) w.data[at + i] = static_cast<char>(v >> (8 * i));
}

void PutU32(Writer& w, uint32_t v) {
  Reserve(w, 4);
  PutU32At(w, w.size, v);
  w.size += 4;
}

void PutNumber(Writer& w, lua_Number n) {
  uint64_t bits;
  memcpy(&bits, &n, 8);
  Reserve(w, 8);
  for (int i = 0; i < 8; ++i) w.data[w.size++] = static_cast<char>(bits >> (8 * i));
}

void WriteValue(Writer& w, int idx, int depth);

// Is the key at k one of 1..n, the keys written as the array part?
bool InArray(lua_State* L, int k, uint32_t n) {
  if (lua_type(L, k) != LUA_TNUMBER) return false;
  lua_Number d = lua_tonumber(L, k);
  return d >= 1 && d <= n && d == static_cast<lua_Number>(static_cast<uint32_t>(d));
}

void WriteTable(Writer& w, int idx, int depth) {
  lua_State* L = w.L;
  lua_pushvalue(L, idx);
  lua_rawget(L, kIds);
  if (!lua_isnil(L, -1)) {
    PutByte(w, kRef);
    PutU32(w, static_cast<uint32_t>(lua_tonumber(L, -1)));
    lua_pop(L, 1);
    return;
  }
  lua_pop(L, 1);
  if (depth > kMaxDepth) luaL_error(L, "pluto.persist: tables nested deeper than %d", kMaxDepth);
  luaL_checkstack(L, kLevelSlots, "pluto.persist");
  if (w.tables == UINT32_MAX) luaL_error(L, "pluto.persist: too many tables");
  lua_pushvalue(L, idx);
  lua_pushnumber(L, w.tables++);
  lua_rawset(L, kIds);

  PutByte(w, kTable);
  size_t counts = w.size;
  PutU32(w, 0);
  PutU32(w, 0);
  uint32_t n = 0;
  for (bool more = true; more && n < INT_MAX;) {
    lua_rawgeti(L, idx, static_cast<int>(n) + 1);
    more = !lua_isnil(L, -1);
    if (more) {
      WriteValue(w, lua_gettop(L), depth);
      ++n;
    }
    lua_pop(L, 1);
  }
  uint32_t m = 0;
  lua_pushnil(L);
  while (lua_next(L, idx)) {
    int k = lua_gettop(L) - 1;
    if (!InArray(L, k, n)) {
      WriteValue(w, k, depth);
      WriteValue(w, k + 1, depth);
      ++m;
    }
    lua_pop(L, 1);
  }
  PutU32At(w, counts, n);
  PutU32At(w, counts + 4, m);
  if (lua_getmetatable(L, idx)) {
    WriteValue(w, lua_gettop(L), depth);
    lua_pop(L, 1);
  } else {
    PutByte(w, kNil);
  }
}

void WriteValue(Writer& w, int idx, int depth) {
  lua_State* L = w.L;
  switch (lua_type(L, idx)) {
  case LUA_TNIL: PutByte(w, kNil); return;
  case LUA_TBOOLEAN: PutByte(w, lua_toboolean(L, idx) ? kTrue : kFalse); return;
  case LUA_TNUMBER:
    PutByte(w, kNumber);
    PutNumber(w, lua_tonumber(L, idx));
    return;
  case LUA_TSTRING: {
    size_t len;
    const char* s = lua_tolstring(L, idx, &len);
    if (len > UINT32_MAX) luaL_error(L, "pluto.persist: string too long");
    PutByte(w, kString);
    PutU32(w, static_cast<uint32_t>(len));
    Reserve(w, len);
    memcpy(w.data + w.size, s, len);
    w.size += len;
    return;
  }
  default: break;
  }
  lua_pushvalue(L, idx);
  lua_rawget(L, kPerms);
  if (!lua_isnil(L, -1)) {
    int t = lua_type(L, -1);
    if (t != LUA_TBOOLEAN && t != LUA_TNUMBER && t != LUA_TSTRING)
      luaL_error(L, "pluto.persist: a permanent's key must be a boolean, number or string");
    PutByte(w, kPerm);
    WriteValue(w, lua_gettop(L), depth);
    lua_pop(L, 1);
    return;
  }
  lua_pop(L, 1);
  if (!lua_istable(L, idx))
    luaL_error(L, "pluto.persist: a %s that is not a permanent cannot be persisted",
               luaL_typename(L, idx));
  WriteTable(w, idx, depth + 1);
}

// pluto.persist(perms, root) -> string
int Persist(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_checkany(L, 2);
  lua_settop(L, 2);
  lua_newtable(L);
  Writer w{L, nullptr, 0, 256, 0};
  w.data = static_cast<char*>(lua_newuserdata(L, w.cap));
  memcpy(w.data, kMagic, 4);
  w.data[4] = static_cast<char>(kVersion);
  w.size = kHeaderSize;
  WriteValue(w, kArg, 0);
  lua_pushlstring(L, w.data, w.size);
  return 1;
}

// -------------------------------------------------------------- unpersist

struct Reader {
  lua_State* L;
  const uint8_t* p;
  size_t left;
  int tables;
};

void Fail(lua_State* L, const char* what) {
  luaL_error(L, "pluto.unpersist: %s", what);
}

void Need(Reader& r, size_t n) {
  if (r.left < n) Fail(r.L, "truncated data");
}

uint8_t GetByte(Reader& r) {
  Need(r, 1);
  --r.left;
  return *r.p++;
}

// A little-endian unsigned number of sizeof(T) bytes.
template <class T> T GetLittle(Reader& r) {
  Need(r, sizeof(T));
  T v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(r.p[i]) << (8 * i);
  r.p += sizeof(T);
  r.left -= sizeof(T);
  return v;
}

uint32_t GetU32(Reader& r) { return GetLittle<uint32_t>(r); }

lua_Number GetNumber(Reader& r) {
  const uint64_t bits = GetLittle<uint64_t>(r);
  lua_Number n;
  memcpy(&n, &bits, 8);
  return n;
}

void ReadValue(Reader& r, int depth);

// Pushes the table that starts after its tag.
void ReadTable(Reader& r, int depth) {
  lua_State* L = r.L;
  if (depth > kMaxDepth) luaL_error(L, "pluto.unpersist: tables nested deeper than %d", kMaxDepth);
  luaL_checkstack(L, kLevelSlots, "pluto.unpersist");
  uint32_t n = GetU32(r), m = GetU32(r);
  // An array value takes at least one byte, a pair two, the metatable one.
  if (n > INT_MAX || uint64_t{n} + 2 * uint64_t{m} + 1 > r.left)
    Fail(L, "count exceeds the data");
  if (r.tables == INT_MAX) Fail(L, "too many tables");
  lua_createtable(L, static_cast<int>(n < kMaxPresize ? n : kMaxPresize),
                  static_cast<int>(m < kMaxPresize ? m : kMaxPresize));
  int t = lua_gettop(L);
  lua_pushvalue(L, t);
  lua_rawseti(L, kIds, ++r.tables);
  for (uint32_t i = 1; i <= n; ++i) {
    ReadValue(r, depth);
    lua_rawseti(L, t, static_cast<int>(i));
  }
  for (uint32_t i = 0; i < m; ++i) {
    ReadValue(r, depth);
    if (lua_isnil(L, -1) || (lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) != lua_tonumber(L, -1)))
      Fail(L, "nil or NaN table key");
    ReadValue(r, depth);
    lua_rawset(L, t);
  }
  ReadValue(r, depth);
  if (lua_istable(L, -1))
    lua_setmetatable(L, t);
  else if (lua_isnil(L, -1))
    lua_pop(L, 1);
  else
    Fail(L, "metatable is not a table");
}

// Pushes the value that starts at r.p.
void ReadValue(Reader& r, int depth) {
  lua_State* L = r.L;
  uint8_t tag = GetByte(r);
  switch (tag) {
  case kNil: lua_pushnil(L); return;
  case kFalse:
  case kTrue: lua_pushboolean(L, tag == kTrue); return;
  case kNumber: lua_pushnumber(L, GetNumber(r)); return;
  case kString: {
    uint32_t len = GetU32(r);
    Need(r, len);
    lua_pushlstring(L, reinterpret_cast<const char*>(r.p), len);
    r.p += len;
    r.left -= len;
    return;
  }
  case kTable: ReadTable(r, depth + 1); return;
  case kRef: {
    uint32_t id = GetU32(r);
    if (id >= static_cast<uint32_t>(r.tables)) Fail(L, "reference to an undefined table");
    lua_rawgeti(L, kIds, static_cast<int>(id) + 1);
    return;
  }
  case kPerm: {
    Need(r, 1);
    if (*r.p != kFalse && *r.p != kTrue && *r.p != kNumber && *r.p != kString)
      Fail(L, "a permanent's key must be a boolean, number or string");
    ReadValue(r, depth);
    lua_rawget(L, kPerms);
    if (lua_isnil(L, -1)) Fail(L, "permanent key not found in perms");
    return;
  }
  default: break;
  }
  luaL_error(L, "pluto.unpersist: unknown value tag %d", tag);
}

// pluto.unpersist(perms, string) -> value
int Unpersist(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_checktype(L, 2, LUA_TSTRING);
  lua_settop(L, 2);
  lua_newtable(L);
  size_t size;
  const char* s = lua_tolstring(L, kArg, &size);
  if (size < kHeaderSize || memcmp(s, kMagic, 4) != 0) Fail(L, "not pluto data");
  if (static_cast<uint8_t>(s[4]) != kVersion)
    luaL_error(L, "pluto.unpersist: unknown version %d", static_cast<uint8_t>(s[4]));
  Reader r{L, reinterpret_cast<const uint8_t*>(s) + kHeaderSize, size - kHeaderSize, 0};
  ReadValue(r, 0);
  if (r.left != 0) Fail(L, "trailing bytes");
  return 1;
}

const luaL_Reg kFunctions[] = {{"persist", Persist}, {"unpersist", Unpersist}, {nullptr, nullptr}};

} // namespace

int OpenPluto(lua_State* L) {
  luaL_register(L, "pluto", kFunctions);
  return 1;
}

} // namespace orvanta
