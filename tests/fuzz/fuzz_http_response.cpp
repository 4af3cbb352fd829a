// Feeds arbitrary bytes to the HTTP response parser twice: whole, and cut
// at points taken from the input's first bytes. Both must end the same.
#include "net/HttpResponse.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Outcome {
  int result, location, status;
  std::string body;
  bool operator==(const Outcome&) const = default;
};

Outcome Parse(const char* text, size_t size, const std::vector<size_t>& cuts, bool close) {
  using orvanta::CHttpResponse;
  CHttpResponse r;
  CHttpResponse::Result result = CHttpResponse::kMore;
  size_t from = 0;
  std::vector<size_t> ends = cuts;
  ends.push_back(size);
  for (size_t end : ends) {
    size_t pos = from;
    for (;;) {
      size_t used = 0;
      result = r.Feed(text + pos, end - pos, used);
      if (used > end - pos) __builtin_trap();
      pos += used;
      if (result != CHttpResponse::kHead) break;
    }
    from = end;
    if (result == CHttpResponse::kFail || result == CHttpResponse::kDone) break;
  }
  if (result == CHttpResponse::kMore && close) result = r.End();
  return {result, r.Location(), r.Status(), r.Body()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  // The first four bytes choose up to four cuts and whether the peer closes.
  std::vector<size_t> cuts;
  size_t rest = size - 4;
  size_t last = 0;
  for (int i = 0; i < 4; ++i) {
    size_t cut = rest ? data[i] % (rest + 1) : 0;
    if (cut > last) cuts.push_back(last = cut);
  }
  const char* text = reinterpret_cast<const char*>(data + 4);
  bool close = data[0] & 1;
  Outcome whole = Parse(text, rest, {}, close);
  if (!(Parse(text, rest, cuts, close) == whole)) __builtin_trap();
  return 0;
}
