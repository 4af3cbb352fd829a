/*
 * Connects a non-blocking IPv4 TCP socket in steps that the caller polls. Open records the port
 * and either settles the address at once (an empty host fails, a dotted address parses) or starts
 * a detached getaddrinfo thread that fills a shared SLookup. Connect returns kPending until the
 * lookup is done, then creates the socket, starts connect and polls for writability without
 * waiting. Every failure goes through Fail, which records a location and errno and closes, and
 * Connect keeps returning kFailed until the next Open.
 */
#include "platform/TcpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace orvanta {

// Shared with the lookup thread, which may outlive the socket.
struct CTcpSocket::SLookup {
  // Guards done, error and address between the lookup thread and Connect.
  std::mutex lock;
  bool done = false;
  int error = 0;   // getaddrinfo's code, 0 on success
  in_addr address{};
};

CTcpSocket::~CTcpSocket() { Close(); }

bool CTcpSocket::IsAddress(const std::string& host) {
  in_addr a;
  return inet_pton(AF_INET, host.c_str(), &a) == 1;
}

void CTcpSocket::Open(const std::string& host, int port) {
  Close();
  m_port = port;
  m_location = m_error = 0;
  // Each Open gets a fresh SLookup, so a thread left from an earlier Open writes only into its
  // own, kept alive by its shared_ptr copy.
  m_lookup = std::make_shared<SLookup>();
  if (host.empty()) {
    m_lookup->done = true;
    m_lookup->error = EAI_NONAME;
  } else if (inet_pton(AF_INET, host.c_str(), &m_lookup->address) == 1) {
    m_lookup->done = true;
  } else {
    std::thread([lookup = m_lookup, host] {
      addrinfo hints{};
      hints.ai_family = AF_INET;
      hints.ai_socktype = SOCK_STREAM;
      addrinfo* list = nullptr;
      int rc = getaddrinfo(host.c_str(), nullptr, &hints, &list);
      std::lock_guard<std::mutex> hold(lookup->lock);
      // Only the first address of the list is used.
      if (rc == 0 && list) lookup->address = reinterpret_cast<sockaddr_in*>(list->ai_addr)->sin_addr;
      // Success with an empty list is reported as EAI_NONAME.
      lookup->error = rc != 0 ? rc : (list ? 0 : EAI_NONAME);
      lookup->done = true;
      if (list) freeaddrinfo(list);
    }).detach();
  }
}

CTcpSocket::Step CTcpSocket::Fail(int location, int error) {
  m_location = location;
  m_error = error;
  Close();
  return kFailed;
}

CTcpSocket::Step CTcpSocket::Connect() {
  if (m_location) return kFailed;
  if (m_fd < 0) {
    // Connect without a prior Open.
    if (!m_lookup) return Fail(111, 0);
    in_addr address;
    {
      std::lock_guard<std::mutex> hold(m_lookup->lock);
      if (!m_lookup->done) return kPending;
      // Only EAI_SYSTEM carries an errno; any other getaddrinfo code leaves Error() at 0.
      if (m_lookup->error) return Fail(111, m_lookup->error == EAI_SYSTEM ? errno : 0);
      address = m_lookup->address;
    }
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) return Fail(149, errno);
    // Lingering off: close returns without waiting for unsent data.
    linger off{0, 0};
    setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &off, sizeof off);
    int one = 1;
    // Disables Nagle's delay so small writes go out at once; failures of both options are ignored.
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(m_port));
    to.sin_addr = address;
    // An immediate connect leaves m_connecting false, so later calls return kReady straight away.
    if (connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) return kReady;
    if (errno != EINPROGRESS) return Fail(200, errno);
    m_connecting = true;
  }
  if (!m_connecting) return kReady;
  pollfd p{m_fd, POLLOUT, 0};
  // A zero timeout makes this a check only; 0 ready descriptors means still connecting.
  int rc = poll(&p, 1, 0);
  if (rc < 0) return Fail(268, errno);
  if (rc == 0) return kPending;
  int error = 0;
  socklen_t len = sizeof error;
  // SO_ERROR holds the outcome of the pending connect, such as ECONNREFUSED.
  if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &len) < 0) error = errno;
  if (error) return Fail(289, error);
  m_connecting = false;
  return kReady;
}

CTcpSocket::Io CTcpSocket::Send(const void* data, std::size_t size, std::size_t& n) {
  n = 0;
  // MSG_NOSIGNAL stops a gone peer from raising SIGPIPE; n may be less than size.
  ssize_t rc = send(m_fd, data, size, MSG_NOSIGNAL);
  if (rc >= 0) {
    n = static_cast<std::size_t>(rc);
    return kIoDone;
  }
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return kIoWouldBlock;
  m_error = errno;
  return kIoError;
}

CTcpSocket::Io CTcpSocket::Receive(void* data, std::size_t size, std::size_t& n) {
  n = 0;
  ssize_t rc = recv(m_fd, data, size, 0);
  if (rc > 0) {
    n = static_cast<std::size_t>(rc);
    return kIoDone;
  }
  // recv returning 0 means the peer closed its side in order.
  if (rc == 0) return kIoClosed;
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return kIoWouldBlock;
  m_error = errno;
  return kIoError;
}

void CTcpSocket::Close() {
  if (m_fd >= 0) {
    shutdown(m_fd, SHUT_RDWR);
    close(m_fd);
  }
  m_fd = -1;
  m_connecting = false;
}

} // namespace orvanta
