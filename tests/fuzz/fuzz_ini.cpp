// Parses arbitrary bytes as an ini document under each charset and reads
// every key back.
#include "app/Ini.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvanta;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (ScriptCharset cs : {ShiftJis, EucJp, Utf8}) {
    CIni ini(cs);
    ini.Parse(text);
    for (const auto& [name, keys] : ini.Sections())
      for (const auto& [key, value] : keys)
        if (ini.GetRaw(name, key) != value || key.empty()) __builtin_trap();
  }
  return 0;
}
