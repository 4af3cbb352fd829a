/*
 * Thin POSIX wrappers for a TCP server on 127.0.0.1. A caller opens a listener with
 * ListenLoopback, tests it and its connections together with PollSockets, and calls
 * AcceptConnection when the listener reads as ready. It then moves data with ReceiveBytes and
 * SendBytes. Every socket is non-blocking and close-on-exec, so a call that would wait fails, and
 * WouldBlock recognises that error. Each failure returns -1 and stores errno in the caller's
 * error.
 */
#include "platform/Listener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvanta {

namespace {
constexpr int kBacklog = 128;

int SetOption(int s, int level, int name, const void* value, socklen_t size) {
  return setsockopt(s, level, name, value, size);
}
} // namespace

int ListenLoopback(uint16_t port, int& error) {
  int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) {
    error = errno;
    return -1;
  }
  // l_onoff 0 turns lingering off, so close returns at once instead of waiting for unsent data.
  const linger off{0, 0};
  const int one = 1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (SetOption(s, SOL_SOCKET, SO_LINGER, &off, sizeof off) ||
      SetOption(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) ||
      SetOption(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) ||
      bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) || listen(s, kBacklog)) {
    // errno still belongs to whichever setup call failed first, because || stops at the first
    // nonzero result; close runs only after errno has been read.
    error = errno;
    close(s);
    return -1;
  }
  return s;
}

int AcceptConnection(int listener, std::string& peer, int& error) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  int s = accept4(listener, reinterpret_cast<sockaddr*>(&address), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (s < 0) {
    error = errno;
    return -1;
  }
  const int one = 1;
  // A failure here is ignored; the connection still works, only without TCP_NODELAY.
  SetOption(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // Starting empty means a failed inet_ntop leaves peer as "".
  char text[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
  peer = text;
  return s;
}

int PollSockets(std::vector<SPollEntry>& entries, int& error) {
  std::vector<pollfd> fds(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    fds[i] = {entries[i].socket, static_cast<short>(POLLIN | (entries[i].wantWrite ? POLLOUT : 0)), 0};
  int n;
  // A zero timeout makes this a test rather than a wait; a signal interrupting it is retried.
  do n = poll(fds.data(), fds.size(), 0);
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    error = errno;
    return -1;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    entries[i].readable = fds[i].revents & (POLLIN | POLLHUP | POLLERR);
    entries[i].writable = fds[i].revents & POLLOUT;
  }
  // poll counts the entries whose revents are nonzero.
  return n;
}

long ReceiveBytes(int socket, void* data, std::size_t size, int& error) {
  ssize_t n;
  do n = recv(socket, data, size, 0);
  while (n < 0 && errno == EINTR);
  if (n < 0) error = errno;
  return n;
}

long SendBytes(int socket, const void* data, std::size_t size, int& error) {
  ssize_t n;
  do n = send(socket, data, size, MSG_NOSIGNAL);
  while (n < 0 && errno == EINTR);
  if (n < 0) error = errno;
  return n;
}

// Both names are checked because POSIX allows them to be different values.
bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

void CloseSocket(int socket) {
  if (socket >= 0) close(socket);
}

} // namespace orvanta
