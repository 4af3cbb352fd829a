// Feeds arbitrary bytes to the debug server's request parser, once whole
// and once in portions of a size the first byte chooses: both must see the
// same requests and end the connection at the same point.
#include "net/HttpActor.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class CRecorder : public orvanta::CHttpActor {
public:
  CRecorder() : CHttpActor(-1, "127.0.0.1") {}
  std::vector<std::string> calls;
  bool closed = false;

  void Feed(const std::string& bytes, std::size_t portion) {
    for (std::size_t at = 0; at < bytes.size() && !closed; at += portion) {
      std::string part = bytes.substr(at, portion);
      closed = OnData(part.c_str(), part.size());
    }
  }

protected:
  void OnGet(const std::string& path) override { calls.push_back("G" + path + Headers()); }
  void OnPost(const std::string& path, const std::string& body) override {
    calls.push_back("P" + path + Headers() + "\n" + body);
  }

private:
  std::string Headers() const {
    std::string out;
    for (const auto& [name, value] : RequestHeaders()) out += "\n" + name + ":" + value;
    return out;
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  CRecorder whole, split;
  whole.Feed(bytes, bytes.size() + 1);
  split.Feed(bytes, data[0] % 32 + 1);
  if (whole.calls != split.calls || whole.closed != split.closed) __builtin_trap();
  return 0;
}
