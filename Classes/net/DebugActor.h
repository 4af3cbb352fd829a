// The debug server's connection: lets a tool on the same machine read the
// running game. GET /var/NAME gives one variable as the script sees it
// ("undefined" when missing), GET /trace the script positions, any other
// GET every global variable; POST /lua/FN runs the body as a Lua chunk and
// then calls FN. Answers are "200" with the connection to be closed by the
// client, and empty when there is nothing to say.
//
// Only local pages may ask: a request whose Host is not 127.0.0.1,
// localhost or [::1] (a port may follow), or whose Origin is another page
// than this server's, gets "403" with an empty body and the connection
// ends; nothing of it is run or read.
#pragma once

#include "net/ActorFactory.h"
#include "net/HttpActor.h"

#include <cstdint>
#include <map>
#include <string>

namespace orvanta {

class COrvanta;

class CDebugActor : public CHttpActor {
public:
  // port is the server's, for the Origin check.
  CDebugActor(int socket, std::string peer, COrvanta& engine, uint16_t port);

  // The dump of GET: variables in name order, with backslashes doubled
  // and line feeds written as backslash-n in the values.
  static std::string Dump(const std::map<std::string, std::string>& variables);
  // Whether a request with these headers may be answered.
  static bool IsLocalRequest(const Headers& headers, uint16_t port);

protected:
  bool OnHead() override;
  void OnGet(const std::string& path) override;
  void OnPost(const std::string& path, const std::string& body) override;

private:
  std::string Trace() const;

  COrvanta& m_engine;
  uint16_t m_port;
};

class CDebugActorFactory : public CActorFactory {
public:
  CDebugActorFactory(COrvanta& engine, uint16_t port) : m_engine(engine), m_port(port) {}
  std::unique_ptr<CActor> CreateActor(int socket, const std::string& peer) override {
    return std::make_unique<CDebugActor>(socket, peer, m_engine, m_port);
  }

private:
  COrvanta& m_engine;
  uint16_t m_port;
};

} // namespace orvanta
