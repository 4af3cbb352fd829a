// Reads arbitrary bytes as an exchange service reply under each charset.
#include "net/Exchange.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvanta;
  std::string body(reinterpret_cast<const char*>(data), size);
  for (ScriptCharset cs : {ShiftJis, EucJp, Utf8}) {
    SExchangeReply r = ParseExchangeReply(body, cs);
    // Only an NG reply may carry a message, and it must carry a nonempty one.
    if (r.kind == SExchangeReply::kNg && r.message.empty()) __builtin_trap();
    if (r.kind != SExchangeReply::kNg && !r.message.empty()) __builtin_trap();
    // Any reply not marked invalid must start with "OK," or "NG,", matching its kind, so a kind
    // can never come from anywhere else in the body.
    if (r.kind != SExchangeReply::kInvalid && body.compare(0, 3, r.kind == SExchangeReply::kOk ? "OK," : "NG,") != 0)
      __builtin_trap();
  }
  (void)LeavesFolder(body);
  return 0;
}
