/*
 * Passes messages between a server and a client through one shared block. The block holds a
 * four-byte little-endian length followed by the bytes, and a channel flag says whose turn it is.
 * The client writes and sets kServer; the server answers in place through OnRequest and sets
 * kClient; the client then reads the reply through OnReply. Long messages are split into pieces,
 * and pieces that cannot be written yet wait in a bounded queue that Poll drains.
 */
#include "net/ProcessCommunication.h"

#include <algorithm>
#include <cstring>

namespace orvanta {

std::size_t MessageLength(const uint8_t* block, std::size_t size) {
  uint32_t n = uint32_t(block[0]) | uint32_t(block[1]) << 8 | uint32_t(block[2]) << 16 |
               uint32_t(block[3]) << 24;
  if (n & 0x80000000u) return 0; // negative as the signed length it is
  // Clamped to the bytes after the length, so a stored length of 100 in a 64-byte block gives 60.
  return std::min<std::size_t>(n, size - 4);
}

namespace {
void StoreLength(uint8_t* block, std::size_t n) {
  for (int i = 0; i < 4; ++i) block[i] = static_cast<uint8_t>(n >> (8 * i));
}
} // namespace

CProcessCommunication::CProcessCommunication(const std::string& base, std::size_t size) : m_size(size) {
  // A nonzero size creates the channel and zero opens an existing one; either way the block's size
  // must lie between kMinBlock and kMaxBlock.
  bool failed = size ? m_channel.Create(base, size) : m_channel.Open(base);
  m_valid = !failed && m_channel.Size() >= kMinBlock && m_channel.Size() <= kMaxBlock;
}

void CProcessCommunication::OnRequest(uint8_t*, std::size_t&) {}

void CProcessCommunication::OnReply(const uint8_t*, std::size_t) {}

void CProcessCommunication::Write(std::string_view piece) {
  uint8_t* block = m_channel.Block();
  StoreLength(block, piece.size());
  std::memcpy(block + 4, piece.data(), piece.size());
  m_channel.Set(CSharedChannel::kServer);
  // Until the reply is read in Poll, further pieces go to the queue.
  m_waiting = true;
}

bool CProcessCommunication::Send(std::string_view message) {
  // Only the client side sends; a refusal returns true.
  if (!m_valid || IsServer()) return true;
  const std::size_t room = Capacity();
  do {
    // Pieces are at most Capacity bytes: with capacity 60, a 150-byte message becomes 60, 60 and
    // 30.
    std::string_view piece = message.substr(0, room);
    message.remove_prefix(piece.size());
    if (!m_waiting && m_queue.empty()) {
      Write(piece);
    } else if (m_queued + piece.size() <= kMaxQueued) {
      m_queue.emplace_back(piece);
      m_queued += piece.size();
    } else {
      return true;
    }
  } while (!message.empty());
  return false;
}

bool CProcessCommunication::SendLast(std::string_view message) {
  if (!m_valid || IsServer()) return true;
  // Queued pieces are dropped and waiting ends, so this message is written at once even if a reply
  // is still due.
  m_queue.clear();
  m_queued = 0;
  m_waiting = false;
  return Send(message);
}

bool CProcessCommunication::Poll() {
  if (!m_valid) return true;
  uint8_t* block = m_channel.Block();
  if (IsServer()) {
    if (m_channel.Test(CSharedChannel::kServer)) {
      std::size_t length = MessageLength(block, m_size);
      OnRequest(block + 4, length);
      // OnRequest may change length; the reply length is stored clamped to Capacity.
      StoreLength(block, std::min(length, Capacity()));
      m_channel.Set(CSharedChannel::kClient);
    }
    return false;
  }
  if (m_waiting && m_channel.Test(CSharedChannel::kClient)) {
    OnReply(block + 4, MessageLength(block, m_channel.Size()));
    m_waiting = false;
  }
  if (!m_waiting && !m_queue.empty()) {
    std::string front = std::move(m_queue.front());
    m_queue.pop_front();
    m_queued -= front.size();
    Write(front);
  }
  return false;
}

} // namespace orvanta
