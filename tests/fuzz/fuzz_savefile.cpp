// Reads arbitrary bytes as the body of a save file: the first byte picks
// the type (global 'G', system 'X' or slot 'S'), the rest is the stream.
// A slot holds nested carets, a variable store, font property sets, the
// backlog and text-animation lists (through the registered extension).
// Besides the sanitizers, the bytes held at once while reading must stay
// within a small multiple of the input: a lying count or length must not
// be trusted with memory.
#include "engine/SaveData.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

using namespace orvanta;

namespace {

// Bytes live now and at most, counted only while an input is read.
bool g_counting = false;
size_t g_live = 0, g_peak = 0;

void* Counted(size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  if (g_counting) {
    g_live += malloc_usable_size(p);
    if (g_live > g_peak) g_peak = g_live;
  }
  return p;
}

void Uncounted(void* p) {
  if (!p) return;
  size_t n = malloc_usable_size(p);
  if (g_counting) g_live = n > g_live ? 0 : g_live - n;
  std::free(p);
}

// What reading may hold beyond the input's own size: fixed objects (a
// variable store, a scratch backlog) plus this many bytes per input byte.
constexpr size_t kFixed = 1 << 20, kPerByte = 64;

} // namespace

void* operator new(size_t n) { return Counted(n); }
void* operator new[](size_t n) { return Counted(n); }
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete[](void* p) noexcept { Uncounted(p); }
void operator delete(void* p, size_t) noexcept { Uncounted(p); }
void operator delete[](void* p, size_t) noexcept { Uncounted(p); }
// The runtime's own allocations go through these; they must pair with the
// replacements above.
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  try {
    return Counted(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Uncounted(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Uncounted(p); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CTweenInfoSerializer tweens;
  static bool registered = (CSerializer::RegisterExtension(&tweens), true);
  (void)registered;
  if (size == 0) return 0;
  const char type = "GXS"[data[0] % 3];
  const uint8_t* body = data + 1;
  const size_t n = size - 1;

  g_counting = true;
  g_live = g_peak = 0;
  if (type == 'S') {
    CSaveData::CSlot slot;
    CSaveData::ParseSlot(body, n, slot, data[0] & 0x80 ? Utf8 : ShiftJis);
  } else {
    CSaveData::CGlobal global;
    CSaveData::ParseGlobal(type, body, n, global);
  }
  g_counting = false;
  if (g_peak > kFixed + kPerByte * size) std::abort();
  return 0;
}
