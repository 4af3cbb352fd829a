// A TCP server on 127.0.0.1 driven by Poll, which never waits: it accepts
// at most one connection per call, and every connection's bytes go to an
// actor from the factory. The listening socket is made lazily and again
// after any failure; failures are recorded, never reported.
#pragma once

#include "net/ActorFactory.h"

#include <cstdint>
#include <map>
#include <memory>

namespace orvanta {

class CServerSocket {
public:
  // The most sockets one poll looks at, the listening one included.
  static constexpr std::size_t kMaxSockets = 64;

  // factory must outlive the server.
  CServerSocket(CActorFactory& factory, uint16_t port);
  virtual ~CServerSocket();
  CServerSocket(const CServerSocket&) = delete;
  CServerSocket& operator=(const CServerSocket&) = delete;

  void Poll();
  uint16_t Port() const { return m_port; }
  bool Listening() const { return m_listener >= 0; }
  std::size_t ActorCount() const { return m_actors.size(); }

private:
  // Records the failure and closes the listening socket and every actor.
  void Fail(int location, int error);
  // Removes the actors whose entry in done is set.
  void Remove(const std::map<int, bool>& done);

  CActorFactory& m_factory;
  uint16_t m_port;
  int m_listener = -1;
  int m_errorLocation = 0, m_systemError = 0; // the last failure, for debugging
  std::map<int, std::unique_ptr<CActor>> m_actors; // by socket
};

} // namespace orvanta
