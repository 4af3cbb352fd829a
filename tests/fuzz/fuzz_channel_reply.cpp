// A tool's reply made of arbitrary bytes, length field included, read by
// the client side of the process channel on blocks of three sizes: the
// reply passed on must lie within the block.
#include "net/ProcessCommunication.h"
#include "platform/SharedChannel.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace orvanta;

class CClient : public CProcessCommunication {
public:
  explicit CClient(const std::string& base) : CProcessCommunication(base, 0) {}
  std::size_t replies = 0;

protected:
  void OnReply(const uint8_t* bytes, std::size_t length) override {
    if (length > Capacity()) __builtin_trap();
    volatile uint8_t sum = 0;
    for (std::size_t i = 0; i < length; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    ++replies;
  }
};

struct SPair {
  CSharedChannel tool; // the server's side, written by hand
  std::unique_ptr<CClient> client;
};

SPair* Pairs() {
  static SPair pairs[3];
  static bool made = false;
  if (!made) {
    const std::size_t sizes[3] = {16, 64, 4096};
    for (int i = 0; i < 3; ++i) {
      std::string base = "OrvantaFuzz_" + std::to_string(getpid()) + "_" + std::to_string(i);
      if (pairs[i].tool.Create(base, sizes[i])) __builtin_trap();
      pairs[i].client = std::make_unique<CClient>(base);
      if (!pairs[i].client->IsValid()) __builtin_trap();
    }
    made = true;
  }
  return pairs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  SPair& pair = Pairs()[data[0] % 3];
  CClient& client = *pair.client;
  std::size_t before = client.replies;
  if (client.Send("ping") || !pair.tool.Test(CSharedChannel::kServer)) __builtin_trap();
  std::memcpy(pair.tool.Block(), data + 1, std::min(size - 1, pair.tool.Size()));
  pair.tool.Set(CSharedChannel::kClient);
  client.Poll();
  if (client.replies != before + 1 || client.AwaitingReply()) __builtin_trap();
  if (MessageLength(pair.tool.Block(), pair.tool.Size()) > pair.tool.Size() - 4) __builtin_trap();
  return 0;
}
