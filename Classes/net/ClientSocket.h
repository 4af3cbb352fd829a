// A TCP client connection, plain or over TLS, driven by polling: Pump
// connects and sends what is queued, Receive reads what has arrived;
// neither ever waits. A time-out fails the connection when nothing moved
// for that long.
#pragma once

#include "platform/Tls.h"

#include <deque>
#include <string>

namespace orvanta {

class CClientSocket {
public:
  CClientSocket(std::string host, int port, bool secure);
  virtual ~CClientSocket() = default;
  CClientSocket(const CClientSocket&) = delete;
  CClientSocket& operator=(const CClientSocket&) = delete;

  // Milliseconds without progress before the connection fails; 0: none.
  void SetTimeout(int ms) { m_timeout = ms; }
  // Queues bytes and pumps. True on failure.
  bool Send(std::string bytes);
  // Connects (lookup, TCP, TLS handshake) and sends what is queued, as
  // far as it goes without waiting. True on failure, with the location:
  // 111 lookup, 149 socket, 200 connect, 289 connection error, 120 TLS,
  // 239 time-out, 317 send.
  bool Pump();
  // True while connecting or while request bytes wait.
  bool Sending() const { return m_state != kConnected || !m_queue.empty(); }
  std::size_t PendingBytes() const;
  // Appends what has arrived to out; closed tells that the peer closed.
  // True on failure: 358 not connected, 374 time-out, 423 receive.
  bool Receive(std::string& out, bool& closed);
  void Close();
  // Points the socket at another peer (closed first, queue emptied).
  void Retarget(std::string host, int port, bool secure);

  const std::string& Host() const { return m_host; }
  int Port() const { return m_port; }
  bool Secure() const { return m_secure; }
  int GetErrorLocation() const { return m_location; }
  int GetSystemError() const { return m_error; }
  // Why the TLS handshake or certificate check failed (location 120).
  const std::string& TlsReason() const { return m_tls.Reason(); }

protected:
  // Sets the location and error, closes; returns true.
  bool Fail(int location, int error);

private:
  enum State { kIdle, kConnecting, kHandshake, kConnected };

  bool TimedOut() const;
  void Progress();

  std::string m_host;
  int m_port;
  bool m_secure;
  int m_timeout = 0;
  int m_location = 0;
  int m_error = 0;
  State m_state = kIdle;
  uint32_t m_lastProgress = 0;
  CTcpSocket m_tcp;
  CTls m_tls;
  std::deque<std::string> m_queue;
  std::size_t m_sentOfFront = 0;
};

} // namespace orvanta
