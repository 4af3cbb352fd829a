// The engine's debugging services: the debug server that tools query over
// HTTP (net/DebugActor.h) and, in debug mode 2, the process channel
// "Orvanta_Debug" that carries the log to a debugging tool.
//
// The channel gets each frame's log; at the end of the run it gets the
// rest, then, after at most kFinishWaitMs for the queue and an awaited
// reply, "EXIT" with its zero byte. A process that ends without destroying
// the engine still sends it, from an exit handler.
#pragma once

#include "net/DebugActor.h"
#include "net/ProcessCommunication.h"
#include "net/ServerSocket.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace orvanta {

class COrvanta;

class CDebugServices : public IDebugTarget {
public:
  static constexpr uint32_t kFinishWaitMs = 1000;
  static constexpr const char* kChannelName = "Orvanta_Debug";

  explicit CDebugServices(COrvanta& engine);
  ~CDebugServices();
  CDebugServices(const CDebugServices&) = delete;
  CDebugServices& operator=(const CDebugServices&) = delete;

  // A server on port when it lies in 1024..49151, else none; replaces the
  // one running.
  void StartServer(long long port);
  // The debug mode became mode: 2 opens the channel once.
  void OnDebugMode(int32_t mode);
  // The per-frame step: the log over the channel, then the server's poll.
  void Frame();
  // Sends the rest of the log and "EXIT"; the channel is gone afterwards.
  void Finish();

  // What the debug server's requests read and run.
  bool Variable(const std::string& name, std::string& value) override;
  void AllVariables(std::map<std::string, std::string>& out) override;
  std::string Trace() override;
  std::string RunLua(const std::string& chunk, const std::string& fn) override;

  CServerSocket* Server() { return m_server.get(); }
  CProcessCommunication* Channel() { return m_channel.get(); }

private:
  // Hands the waiting log to the channel and empties it.
  void SendLog();

  COrvanta& m_engine;
  std::unique_ptr<CDebugActorFactory> m_factory;
  std::unique_ptr<CServerSocket> m_server;
  // A server started while the old one polls (Lua restarting the engine)
  // takes over after that poll.
  std::unique_ptr<CDebugActorFactory> m_nextFactory;
  std::unique_ptr<CServerSocket> m_nextServer;
  bool m_polling = false;
  bool m_replaced = false;
  std::unique_ptr<CProcessCommunication> m_channel;
};

} // namespace orvanta
