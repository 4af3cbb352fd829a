// Non-blocking TCP sockets for a local server: a listener on the IPv4
// loopback address, accepted connections, a zero-wait readiness test and
// raw transfers. Failures give errno values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvanta {

// A non-blocking socket listening on 127.0.0.1:port (lingering off,
// SO_REUSEADDR and TCP_NODELAY on, backlog 128), or -1 with error set.
int ListenLoopback(uint16_t port, int& error);
// One waiting connection as a non-blocking socket with TCP_NODELAY, its
// peer's dotted address in peer; -1 with error set (EAGAIN: none waits).
int AcceptConnection(int listener, std::string& peer, int& error);

struct SPollEntry {
  int socket;
  bool wantWrite;
  bool readable = false; // also after a hang-up or error: the read tells
  bool writable = false;
};
// Tests every entry without waiting: the number of ready sockets, or -1
// with error set.
int PollSockets(std::vector<SPollEntry>& entries, int& error);

// At most size bytes: the count, 0 when the peer closed, -1 with error set.
long ReceiveBytes(int socket, void* data, std::size_t size, int& error);
// Sends without raising SIGPIPE: the count, or -1 with error set.
long SendBytes(int socket, const void* data, std::size_t size, int& error);
// The error of a non-blocking call that would have had to wait.
bool WouldBlock(int error);
void CloseSocket(int socket);

} // namespace orvanta
