// Splits arbitrary bytes as a URL under each charset and resolves a
// Location (the same bytes) against it.
#include "net/Url.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvanta;
  std::string text(reinterpret_cast<const char*>(data), size);
  for (ScriptCharset cs : {ShiftJis, EucJp, Utf8}) {
    CUrl url(text, cs);
    if (url.GetPathAndQuery().size() > text.size() + 1) __builtin_trap();
    if (url.GetHost().find('/') != std::string::npos) __builtin_trap();
    (void)url.GetPort();
    (void)url.GetSchemeName();
    CUrl next(CUrl::Resolve(url, text), cs);
    (void)next.GetPathAndQuery();
  }
  return 0;
}
