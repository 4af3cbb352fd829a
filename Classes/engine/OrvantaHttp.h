// The engine's driver for the tags httpget, httppost and unison: holds at
// most one request (or exchange) at a time and advances it once a frame.
#pragma once

#include "engine/EngineCore.h"
#include "net/Exchange.h"
#include "net/HttpSocket.h"

#include <memory>
#include <string>

namespace orvanta {

class COrvantaHttp {
public:
  static constexpr int kDefaultTimeout = 30000;

  explicit COrvantaHttp(IEngineCore& core) : m_core(core) {}
  COrvantaHttp(const COrvantaHttp&) = delete;
  COrvantaHttp& operator=(const COrvantaHttp&) = delete;

  // httpget / httppost: starts the request of block unless one is held.
  // folder is where a "filename" is saved.
  void Start(const CScriptBlock& block, const std::string& folder);
  // unison: starts the exchange of block unless a request is held.
  void StartExchange(const CScriptBlock& block, const std::string& folder);
  // One step; true when the wait is over.
  bool Update();
  // Ends the request with code: sets the variables and runs the handler.
  void Finish(int code, const std::string& text);
  bool Busy() const { return m_socket || m_exchange; }

private:
  // The "%s(%d,%d)" result of a failed request, with the log lines of a
  // refused scheme and of a failed TLS connection.
  void Failed(int code, const CHttpSocket& socket);
  void Report(const std::string& command, const CHttpSocket& socket);
  void Drop() { m_socket.reset(); }
  bool BuildPost(std::string& body, std::map<std::string, std::string>& headers);

  IEngineCore& m_core;
  std::unique_ptr<CHttpSocket> m_socket;
  std::unique_ptr<CExchange> m_exchange;
  CScriptBlock m_block;
  std::string m_file; // the script that ran the tag
};

} // namespace orvanta
