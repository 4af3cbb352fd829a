// A message channel to another process on this machine over a shared block
// and two auto-reset events (platform/SharedChannel.h). One message is in
// the block at a time: a little-endian 32-bit length N, then N bytes. The
// client writes a message and sets the server event; the server reads it,
// may leave a reply in its place and sets the client event. Until that
// reply comes the client queues what it sends.
//
// A message longer than the block holds goes as consecutive pieces that
// fit; a length read from the block is clamped to it. A block under
// kMinBlock or over kMaxBlock bytes leaves the channel invalid, and the
// queue keeps at most kMaxQueued bytes (what would exceed it is dropped).
#pragma once

#include "platform/SharedChannel.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace orvanta {

class CProcessCommunication {
public:
  static constexpr std::size_t kMinBlock = 16;
  static constexpr std::size_t kMaxBlock = std::size_t(64) << 20;
  static constexpr std::size_t kMaxQueued = std::size_t(4) << 20;

  // size 0: the client, on the block and events another process made;
  // otherwise the server, which makes a block of size bytes.
  CProcessCommunication(const std::string& base, std::size_t size);
  virtual ~CProcessCommunication() = default;
  CProcessCommunication(const CProcessCommunication&) = delete;
  CProcessCommunication& operator=(const CProcessCommunication&) = delete;

  bool IsValid() const { return m_valid; }
  bool IsServer() const { return m_size != 0; }
  // Client: sends the message now, or queues it while a reply is awaited.
  // True when invalid, in the server role, or (part of) it was dropped.
  bool Send(std::string_view message);
  // Client: writes message now, dropping the queue and no longer waiting
  // for a reply, for the last message before the channel goes.
  bool SendLast(std::string_view message);
  // One step that never waits: the client takes an arrived reply and
  // starts the next queued message; the server answers a request. True
  // when invalid.
  bool Poll();
  bool AwaitingReply() const { return m_waiting; }
  bool HasQueued() const { return !m_queue.empty(); }
  std::size_t QueuedBytes() const { return m_queued; }
  // The room for one message's bytes.
  std::size_t Capacity() const { return m_channel.Size() - 4; }

protected:
  // Server: a request of length bytes at bytes; a reply may overwrite it
  // (at most Capacity() bytes) and set length.
  virtual void OnRequest(uint8_t* bytes, std::size_t& length);
  // Client: the reply.
  virtual void OnReply(const uint8_t* bytes, std::size_t length);

private:
  void Write(std::string_view piece);

  std::size_t m_size;
  CSharedChannel m_channel;
  bool m_valid = false;
  bool m_waiting = false;
  std::deque<std::string> m_queue;
  std::size_t m_queued = 0;
};

// The length of the message in a block of size bytes (at least 4),
// clamped to 0 .. size - 4.
std::size_t MessageLength(const uint8_t* block, std::size_t size);

} // namespace orvanta
