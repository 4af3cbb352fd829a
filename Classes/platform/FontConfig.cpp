#include "platform/FontConfig.h"

#include <fontconfig/fontconfig.h>

namespace orvanta {

bool InitFontConfig() { return FcInit() == FcTrue; }

} // namespace orvanta

// fontconfig leaks a few blocks once per process while parsing its
// configuration; keep leak-checking builds quiet about them. It sits beside
// InitFontConfig so that every program using fontconfig links it. Weak, so a
// program with its own list takes precedence.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
