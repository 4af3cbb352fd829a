// The process channel between two roles in one process: messages and
// replies in order, queueing while a reply is awaited, pieces of a message
// longer than the block, the block and queue bounds, bogus lengths.
#include "net/ProcessCommunication.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

using namespace orvanta;

namespace {

std::string UniqueBase() {
  static int n = 0;
  return "OrvantaTest_" + std::to_string(getpid()) + "_" + std::to_string(++n);
}

// The tool's side: keeps every request, answers with reply.
class CTool : public CProcessCommunication {
public:
  CTool(const std::string& base, std::size_t size) : CProcessCommunication(base, size) {}
  std::vector<std::string> requests;
  std::string reply;

protected:
  void OnRequest(uint8_t* bytes, std::size_t& length) override {
    requests.emplace_back(reinterpret_cast<const char*>(bytes), length);
    reply.copy(reinterpret_cast<char*>(bytes), reply.size());
    length = reply.size();
  }
};

class CClient : public CProcessCommunication {
public:
  explicit CClient(const std::string& base) : CProcessCommunication(base, 0) {}
  std::vector<std::string> replies;

protected:
  void OnReply(const uint8_t* bytes, std::size_t length) override {
    replies.emplace_back(reinterpret_cast<const char*>(bytes), length);
  }
};

} // namespace

TEST(Channel, NoServerMeansInvalid) {
  CClient client(UniqueBase());
  EXPECT_FALSE(client.IsValid());
  EXPECT_TRUE(client.Send("log"));
  EXPECT_TRUE(client.Poll());
}

// While the reply is held back the client queues; each reply lets the next
// message go, in order.
TEST(Channel, MessagesWaitForTheReply) {
  std::string base = UniqueBase();
  CTool tool(base, 64);
  CClient client(base);
  ASSERT_TRUE(tool.IsValid());
  ASSERT_TRUE(client.IsValid());
  EXPECT_TRUE(tool.Send("servers do not send"));
  tool.reply = "ok";
  EXPECT_FALSE(client.Send("one"));
  EXPECT_FALSE(client.Send("two"));
  EXPECT_FALSE(client.Send("three"));
  EXPECT_TRUE(client.AwaitingReply());
  EXPECT_EQ(client.QueuedBytes(), 8u);
  EXPECT_FALSE(client.Poll()); // no reply yet: nothing moves
  EXPECT_TRUE(client.AwaitingReply());
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(tool.Poll());
    EXPECT_FALSE(client.Poll());
  }
  EXPECT_FALSE(tool.Poll()); // nothing more was sent
  EXPECT_EQ(tool.requests, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(client.replies, (std::vector<std::string>{"ok", "ok", "ok"}));
  EXPECT_FALSE(client.AwaitingReply());
  EXPECT_FALSE(client.HasQueued());
}

// A message longer than the block goes as consecutive pieces that fit.
TEST(Channel, LongMessageGoesInPieces) {
  std::string base = UniqueBase();
  CTool tool(base, 16);
  CClient client(base);
  ASSERT_TRUE(client.IsValid());
  EXPECT_EQ(client.Capacity(), 12u);
  EXPECT_FALSE(client.Send("abcdefghijklmnopqrstuvwxyz"));
  EXPECT_FALSE(client.Send("last"));
  for (int i = 0; i < 5; ++i) {
    tool.Poll();
    client.Poll();
  }
  EXPECT_EQ(tool.requests, (std::vector<std::string>{"abcdefghijkl", "mnopqrstuvwx", "yz", "last"}));
}

TEST(Channel, BlockSizeBounds) {
  for (std::size_t size : {std::size_t(4), std::size_t(15), CProcessCommunication::kMaxBlock + 1}) {
    std::string base = UniqueBase();
    CTool tool(base, size);
    CClient client(base);
    EXPECT_FALSE(tool.IsValid()) << size;
    EXPECT_FALSE(client.IsValid()) << size;
  }
  std::string base = UniqueBase();
  CTool tool(base, CProcessCommunication::kMaxBlock);
  EXPECT_TRUE(CClient(base).IsValid());
}

// What a reply that never comes would pile up stops at kMaxQueued bytes;
// the last message still goes at once.
TEST(Channel, QueueIsBounded) {
  std::string base = UniqueBase();
  CTool tool(base, 1 << 16);
  CClient client(base);
  std::string chunk(1 << 16, 'x');
  EXPECT_FALSE(client.Send(chunk.substr(4))); // written, the reply is awaited
  int dropped = 0;
  for (int i = 0; i < 100; ++i) dropped += client.Send(chunk.substr(4));
  EXPECT_EQ(dropped, 100 - int(CProcessCommunication::kMaxQueued / (chunk.size() - 4)));
  EXPECT_LE(client.QueuedBytes(), CProcessCommunication::kMaxQueued);
  EXPECT_FALSE(client.SendLast(std::string_view("EXIT", 5)));
  EXPECT_FALSE(client.HasQueued());
  tool.Poll();
  ASSERT_EQ(tool.requests.size(), 1u);
  EXPECT_EQ(tool.requests.back(), std::string("EXIT", 5)); // it replaced the unanswered one
}

// A length outside the block is clamped to it; a negative one reads as 0.
TEST(Channel, BogusLengths) {
  uint8_t block[20] = {};
  const std::vector<std::pair<uint32_t, std::size_t>> cases = {
      {0, 0}, {5, 5}, {16, 16}, {17, 16}, {0x7fffffff, 16}, {0x80000000, 0}, {0xffffffff, 0}};
  for (auto [stored, expected] : cases) {
    for (int i = 0; i < 4; ++i) block[i] = uint8_t(stored >> (8 * i));
    EXPECT_EQ(MessageLength(block, sizeof block), expected) << stored;
  }
  // A tool that claims a longer reply than the block holds.
  std::string base = UniqueBase();
  CTool tool(base, 32);
  CClient client(base);
  CSharedChannel raw;
  ASSERT_FALSE(raw.Open(base));
  client.Send("hi");
  ASSERT_TRUE(raw.Test(CSharedChannel::kServer));
  for (int i = 0; i < 4; ++i) raw.Block()[i] = 0xff >> (i == 3);
  raw.Set(CSharedChannel::kClient);
  client.Poll();
  ASSERT_EQ(client.replies.size(), 1u);
  EXPECT_EQ(client.replies[0].size(), 28u);
}
