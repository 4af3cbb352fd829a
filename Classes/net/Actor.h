// One accepted connection of a server socket: received bytes go to OnData,
// queued buffers go out as the socket takes them. The base actor echoes.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace orvanta {

class CActor {
public:
  static constexpr std::size_t kReceiveSize = 4096;

  // Owns socket (-1: none, for an actor fed by hand).
  CActor(int socket, std::string peer);
  virtual ~CActor();
  CActor(const CActor&) = delete;
  CActor& operator=(const CActor&) = delete;

  // Every block of received bytes, zero-terminated at data[length]; true
  // asks the server to close the connection. Here: queues a copy.
  virtual bool OnData(const char* data, std::size_t length);
  // Asked before every poll: true closes and deletes the actor. Here: once
  // a close was asked for and all output has gone.
  virtual bool IsFinished();

  void Queue(std::string buffer);
  bool HasPendingOutput() const { return !m_sendQueue.empty(); }
  // The buffers not yet sent, oldest first; the front one from byte Sent().
  const std::deque<std::string>& SendQueue() const { return m_sendQueue; }
  std::size_t Sent() const { return m_sent; }
  // Ends the connection once the queued output has gone; no more data is
  // passed to OnData.
  void CloseWhenSent() { m_closing = true; }
  bool Closing() const { return m_closing; }

  // One read of at most kReceiveSize - 1 bytes; true when the connection
  // ended (the peer closed, an error, or OnData asked).
  bool ReceiveSome();
  // Sends queued buffers until the socket would block; true on failure.
  bool FlushSome();
  int Socket() const { return m_socket; }
  const std::string& Peer() const { return m_peer; }
  void Close();

private:
  std::string m_peer;
  int m_errorLocation = 0, m_systemError = 0; // the last failure, for debugging
  int m_socket;
  char m_receive[kReceiveSize];
  std::size_t m_sent = 0;
  std::deque<std::string> m_sendQueue;
  bool m_closing = false;
};

} // namespace orvanta
