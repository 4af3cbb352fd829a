// A non-blocking IPv4 TCP client connection. A host name is looked up on
// a worker thread, so no call ever waits on the network. Errors are errno
// values.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace orvanta {

class CTcpSocket {
public:
  enum Step { kPending, kReady, kFailed };
  // What a send or receive did.
  enum Io { kIoDone, kIoWouldBlock, kIoClosed, kIoError };

  CTcpSocket() = default;
  ~CTcpSocket();
  CTcpSocket(const CTcpSocket&) = delete;
  CTcpSocket& operator=(const CTcpSocket&) = delete;

  // Starts the lookup (dotted addresses need none) and the connection.
  void Open(const std::string& host, int port);
  // Advances the lookup and the connection; kFailed with Location() (111
  // lookup, 149 socket, 200 connect, 289 refused or reset, 268 poll) and
  // Error().
  Step Connect();
  // Bytes moved in n.
  Io Send(const void* data, std::size_t size, std::size_t& n);
  Io Receive(void* data, std::size_t size, std::size_t& n);
  void Close();

  int Fd() const { return m_fd; }
  int Location() const { return m_location; }
  int Error() const { return m_error; }
  // True when host is a dotted IPv4 address.
  static bool IsAddress(const std::string& host);

private:
  struct SLookup;
  Step Fail(int location, int error);

  std::shared_ptr<SLookup> m_lookup;
  int m_port = 0;
  int m_fd = -1;
  bool m_connecting = false;
  int m_location = 0;
  int m_error = 0;
};

} // namespace orvanta
