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

// What the debug server reads and runs in the game.
class IDebugTarget {
public:
  virtual ~IDebugTarget() = default;
  // The variable as the script sees it; false when there is none.
  virtual bool Variable(const std::string& name, std::string& value) = 0;
  // Every variable the dump shows, by name.
  virtual void AllVariables(std::map<std::string, std::string>& out) = 0;
  // "FILE(LINE): " lines: the caret, then the saved positions from the
  // oldest call on.
  virtual std::string Trace() = 0;
  // Runs chunk (when not empty) as Lua, then calls the function fn; the
  // error text, empty when both worked.
  virtual std::string RunLua(const std::string& chunk, const std::string& fn) = 0;
};

class CDebugActor : public CHttpActor {
public:
  // port is the server's, for the Origin check.
  CDebugActor(int socket, std::string peer, IDebugTarget& target, uint16_t port);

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
  IDebugTarget& m_target;
  uint16_t m_port;
};

class CDebugActorFactory : public CActorFactory {
public:
  CDebugActorFactory(IDebugTarget& target, uint16_t port) : m_target(target), m_port(port) {}
  std::unique_ptr<CActor> CreateActor(int socket, const std::string& peer) override {
    return std::make_unique<CDebugActor>(socket, peer, m_target, m_port);
  }

private:
  IDebugTarget& m_target;
  uint16_t m_port;
};

} // namespace orvanta
