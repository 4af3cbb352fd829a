// The save-data exchange: one save file kept in step with a service's
// copy. It asks for the copy's time ("mode=info"), then downloads the copy
// over an older local file ("mode=down") or uploads a newer one (a
// multipart POST). Driven by polling, one request at a time.
#pragma once

#include "app/ScriptCharset.h"
#include "net/HttpSocket.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orvanta {

// A service reply: "OK,time", "NG,message" or anything else.
struct SExchangeReply {
  enum Kind { kOk, kNg, kInvalid };
  Kind kind = kInvalid;
  int64_t time = 0;    // kOk: seconds since 1970; 0 when not a number
  std::string message; // kNg: up to the next comma, never empty
};
SExchangeReply ParseExchangeReply(const std::string& body, ScriptCharset cs);

// True when name leaves its folder: an absolute name or a ".." segment
// (either separator).
bool LeavesFolder(const std::string& name);

class CExchange {
public:
  struct SParams {
    std::string file, server, appname, id, pass;
    std::string folder; // the save folder
    int timeout = 30000;
    ScriptCharset charset = ShiftJis;
  };

  explicit CExchange(SParams params);
  // Advances; true once finished (Message() then tells how).
  bool Update();
  // UTF-8; empty on success.
  const std::string& Message() const { return m_message; }
  // The request that failed, for the TLS and scheme reports (or null).
  const CHttpSocket* Failed() const { return m_failed.get(); }

private:
  enum Step { kInfo, kDown, kUp, kDone };

  std::string Query(const char* mode) const;
  void Request(Step step);
  void Finish(std::string message);
  void Fail(bool connecting);
  void Received(const std::string& body);

  SParams m_p;
  std::string m_name, m_path;
  Step m_step = kInfo;
  std::unique_ptr<CHttpSocket> m_socket, m_failed;
  int64_t m_localTime = 0;
  std::string m_message;
};

} // namespace orvanta
