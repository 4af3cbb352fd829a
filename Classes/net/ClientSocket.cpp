/*
 * Drives a client connection through four states: idle, connecting, TLS handshake and connected.
 * Each Pump advances as far as the non-blocking sockets allow, then drains the send queue.
 * m_sentOfFront tracks how much of the front buffer has gone out, and every step that moves
 * refreshes m_lastProgress for the time-out. A nonzero m_location keeps the socket failed until
 * Retarget clears it. Receive needs the connected state that Pump reaches.
 */
#include "net/ClientSocket.h"

#include "platform/Clock.h"

namespace orvanta {

namespace {
constexpr std::size_t kReadSize = 16 * 1024;
// With 16 KiB reads, this caps one Receive at 64 x 16 KiB = 1 MiB.
constexpr int kReadsPerCall = 64;
} // namespace

CClientSocket::CClientSocket(std::string host, int port, bool secure)
    : m_host(std::move(host)), m_port(port), m_secure(secure) {}

void CClientSocket::Retarget(std::string host, int port, bool secure) {
  Close();
  m_queue.clear();
  m_sentOfFront = 0;
  m_host = std::move(host);
  m_port = port;
  m_secure = secure;
  // Clearing the location lets the next Pump start over after an earlier failure.
  m_location = m_error = 0;
}

std::size_t CClientSocket::PendingBytes() const {
  std::size_t n = 0;
  for (const std::string& b : m_queue) n += b.size();
  // Subtracts what has already gone of the front buffer: buffers of 10 and 5 bytes with 4 sent
  // give 11.
  return n - m_sentOfFront;
}

void CClientSocket::Progress() { m_lastProgress = GetTimeMs(); }

bool CClientSocket::TimedOut() const {
  // A zero or negative timeout turns the check off.
  return m_timeout > 0 && GetTimeMs() - m_lastProgress >= static_cast<uint32_t>(m_timeout);
}

bool CClientSocket::Fail(int location, int error) {
  m_location = location;
  m_error = error;
  Close();
  return true;
}

void CClientSocket::Close() {
  m_tls.Close();
  m_tcp.Close();
  m_state = kIdle;
}

bool CClientSocket::Send(std::string bytes) {
  m_queue.push_back(std::move(bytes));
  return Pump();
}

bool CClientSocket::Pump() {
  // Once failed, every call reports failure again without touching the sockets.
  if (m_location) return true;
  if (m_state == kIdle) {
    m_tcp.Open(m_host, m_port);
    m_state = kConnecting;
    // The time-out clock starts when the connect begins.
    Progress();
  }
  if (m_state == kConnecting) {
    CTcpSocket::Step s = m_tcp.Connect();
    if (s == CTcpSocket::kFailed) return Fail(m_tcp.Location(), m_tcp.Error());
    // Still connecting is not a failure until nothing has moved for the time-out.
    if (s == CTcpSocket::kPending) return TimedOut() ? Fail(239, 0) : false;
    Progress();
    if (!m_secure) {
      m_state = kConnected;
    } else {
      if (m_tls.Start(m_tcp.Fd(), m_host)) return Fail(120, 0);
      m_state = kHandshake;
    }
  }
  if (m_state == kHandshake) {
    CTcpSocket::Step s = m_tls.Handshake();
    if (s == CTcpSocket::kFailed) return Fail(120, m_tls.VerifyError());
    if (s == CTcpSocket::kPending) return TimedOut() ? Fail(239, 0) : false;
    Progress();
    m_state = kConnected;
  }
  while (!m_queue.empty()) {
    const std::string& front = m_queue.front();
    std::size_t n = 0;
    const char* rest = front.data() + m_sentOfFront;
    std::size_t left = front.size() - m_sentOfFront;
    CTcpSocket::Io io = m_secure ? m_tls.Send(rest, left, n) : m_tcp.Send(rest, left, n);
    // A finished send of zero bytes is treated like would-block, so the loop cannot spin without
    // moving.
    if (io == CTcpSocket::kIoWouldBlock || (io == CTcpSocket::kIoDone && n == 0))
      return TimedOut() ? Fail(239, 0) : false;
    if (io != CTcpSocket::kIoDone) return Fail(317, m_secure ? 0 : m_tcp.Error());
    Progress();
    m_sentOfFront += n;
    if (m_sentOfFront == front.size()) {
      m_queue.pop_front();
      m_sentOfFront = 0;
    }
  }
  return false;
}

bool CClientSocket::Receive(std::string& out, bool& closed) {
  closed = false;
  if (m_location) return true;
  // Receiving before Pump has reached the connected state is a failure, not a wait.
  if (m_state != kConnected) return Fail(358, 0);
  char buffer[kReadSize];
  for (int i = 0; i < kReadsPerCall; ++i) {
    std::size_t n = 0;
    CTcpSocket::Io io = m_secure ? m_tls.Receive(buffer, sizeof buffer, n) : m_tcp.Receive(buffer, sizeof buffer, n);
    if (io == CTcpSocket::kIoDone) {
      out.append(buffer, n);
      Progress();
      continue;
    }
    if (io == CTcpSocket::kIoClosed) {
      closed = true;
      Close();
      return false;
    }
    if (io == CTcpSocket::kIoError) return Fail(423, m_secure ? 0 : m_tcp.Error());
    // Would-block ends the reads for this call.
    break;
  }
  // The time-out is checked only after this call's reads, and any byte read has just reset it.
  if (TimedOut()) return Fail(374, 0);
  return false;
}

} // namespace orvanta
