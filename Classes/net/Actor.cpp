/*
 * Runs one connection's non-blocking socket cycle. ReceiveSome reads a block and hands it to
 * OnData, whose default queues it for FlushSome to write back. FlushSome resumes a partly sent
 * front buffer from m_sent. A failure records its place (1 receive, 2 send) and the system error,
 * then closes the socket.
 */
#include "net/Actor.h"

#include "platform/Listener.h"

namespace orvanta {

CActor::CActor(int socket, std::string peer) : m_peer(std::move(peer)), m_socket(socket) {}

CActor::~CActor() { Close(); }

bool CActor::OnData(const char* data, std::size_t length) {
  Queue(std::string(data, length));
  return false;
}

bool CActor::IsFinished() { return m_closing && m_sendQueue.empty(); }

void CActor::Queue(std::string buffer) {
  // Empty buffers are dropped, so HasPendingOutput reports only real output.
  if (!buffer.empty()) m_sendQueue.push_back(std::move(buffer));
}

void CActor::Close() {
  CloseSocket(m_socket);
  m_socket = -1;
}

bool CActor::ReceiveSome() {
  int error = 0;
  // One byte of m_receive is held back so the zero terminator written below always fits.
  long n = ReceiveBytes(m_socket, m_receive, kReceiveSize - 1, error);
  if (n < 0 && WouldBlock(error)) return false;
  // Zero bytes means the peer closed. That case and any error other than would-block end the
  // connection.
  if (n <= 0) {
    m_errorLocation = 1;
    m_systemError = error;
    Close();
    return true;
  }
  // After CloseWhenSent, bytes are still read off the socket but dropped.
  if (m_closing) return false; // a refused connection reads nothing more
  m_receive[n] = '\0';
  if (OnData(m_receive, static_cast<std::size_t>(n))) {
    Close();
    return true;
  }
  return false;
}

bool CActor::FlushSome() {
  while (!m_sendQueue.empty()) {
    const std::string& front = m_sendQueue.front();
    int error = 0;
    long n = SendBytes(m_socket, front.data() + m_sent, front.size() - m_sent, error);
    if (n < 0) {
      if (WouldBlock(error)) return false;
      m_errorLocation = 2;
      m_systemError = error;
      Close();
      return true;
    }
    m_sent += static_cast<std::size_t>(n);
    // A partial write leaves m_sent inside the front buffer, and the next call continues from
    // there.
    if (m_sent < front.size()) return false;
    m_sendQueue.pop_front();
    m_sent = 0;
  }
  return false;
}

} // namespace orvanta
