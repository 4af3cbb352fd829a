/*
 * Runs one non-waiting step of the loopback server. Each Poll listens if needed, drops finished
 * actors, and polls the listener with up to kMaxSockets - 1 actors. It then accepts at most one
 * connection, lets readable actors receive and flushes their output. An actor is erased when
 * ReceiveSome or FlushSome returns true; a listen, poll or accept failure goes through Fail, and
 * the next Poll listens again.
 */
#include "net/ServerSocket.h"

#include "platform/Listener.h"

#include <vector>

namespace orvanta {

CServerSocket::CServerSocket(CActorFactory& factory, uint16_t port) : m_factory(factory), m_port(port) {}

CServerSocket::~CServerSocket() {
  CloseSocket(m_listener);
  m_actors.clear();
}

// Location 1 marks a failed listen, 2 a failed poll and 3 a failed accept; clearing m_actors
// destroys every actor.
void CServerSocket::Fail(int location, int error) {
  m_errorLocation = location;
  m_systemError = error;
  CloseSocket(m_listener);
  m_listener = -1;
  m_actors.clear();
}

void CServerSocket::Remove(const std::map<int, bool>& done) {
  for (const auto& [socket, gone] : done)
    if (gone) m_actors.erase(socket);
}

void CServerSocket::Poll() {
  int error = 0;
  if (m_listener < 0) {
    m_listener = ListenLoopback(m_port, error);
    if (m_listener < 0) return Fail(1, error);
  }

  // The listening socket first, then the actors in socket order.
  std::vector<SPollEntry> entries{{m_listener, false}};
  std::map<int, bool> done;
  for (auto& [socket, actor] : m_actors) {
    if (actor->IsFinished()) {
      done[socket] = true;
    } else if (entries.size() < kMaxSockets) {
      // Actors past the cap are not polled in this call; they get a turn once earlier sockets are
      // removed.
      entries.push_back({socket, actor->HasPendingOutput()});
    }
  }
  Remove(done);
  done.clear();

  int ready = PollSockets(entries, error);
  if (ready < 0) return Fail(2, error);
  if (ready == 0) return;

  if (entries[0].readable) {
    std::string peer;
    int s = AcceptConnection(m_listener, peer, error);
    if (s < 0) {
      if (!WouldBlock(error)) return Fail(3, error);
    } else {
      // The new actor is not among entries, so it is first read at the next Poll.
      m_actors[s] = m_factory.CreateActor(s, peer);
    }
  }
  for (std::size_t i = 1; i < entries.size(); ++i)
    if (entries[i].readable) done[entries[i].socket] = m_actors[entries[i].socket]->ReceiveSome();
  Remove(done);
  // An answer just made goes out in this poll too: a socket with room
  // takes it now, a full one would block and keeps it.
  for (std::size_t i = 1; i < entries.size(); ++i) {
    auto it = m_actors.find(entries[i].socket);
    if (it != m_actors.end() && (entries[i].writable || it->second->HasPendingOutput()))
      done[it->first] = it->second->FlushSome();
  }
  Remove(done);
}

} // namespace orvanta
