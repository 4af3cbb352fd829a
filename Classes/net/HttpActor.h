// An HTTP/1.1 connection: a request parser that keeps its state between
// blocks of bytes (a request may come byte by byte, several may follow
// each other) and a response writer. Subclasses answer OnGet and OnPost.
//
// Only GET and POST are taken. A request that breaks the rules below, has
// a head over kMaxHead bytes or announces a body over kMaxBody bytes ends
// the connection without an answer.
#pragma once

#include "net/Actor.h"

#include <list>
#include <map>
#include <string>

namespace orvanta {

class CHttpActor : public CActor {
public:
  using Headers = std::map<std::string, std::string>;

  static constexpr std::size_t kMaxHead = 16 * 1024;
  static constexpr std::size_t kMaxBody = 1024 * 1024;

  using CActor::CActor;

  // Always false unless the connection must end.
  bool OnData(const char* data, std::size_t length) override;

  void SendOk(const std::string& body) { SendResponse("200 OK", body, true); }
  // Queues the status line, the head (Date in UTC with an unpadded hour,
  // Connection, Content-Type text/html, Content-Length, then headers in
  // name order) and body in one buffer. The connection stays open either way.
  void SendResponse(const std::string& status, const std::string& body, bool keepAlive,
                    const Headers& headers = {});

  // The head of the request being answered: names are lower-cased.
  const Headers& RequestHeaders() const { return m_headers; }

protected:
  // The head is complete: true to go on with the request. Here: always.
  virtual bool OnHead() { return true; }
  virtual void OnGet(const std::string& path) = 0;
  virtual void OnPost(const std::string& path, const std::string& body) = 0;

private:
  enum EState { kStart, kMethod, kPath, kVersion, kHeaderLines, kBody };
  // The bytes from data on: how many were used, or npos when the rules
  // were broken.
  std::size_t Parse(const char* data, std::size_t length);
  bool EndHead();   // false when the request is refused or broken
  void Dispatch();  // the complete request

  EState m_state = kStart;
  std::string m_method;
  bool m_isPost = false;
  std::string m_path, m_version;
  bool m_carriageReturn = false;
  std::string m_line;
  std::list<std::string> m_lines;
  Headers m_headers;
  std::size_t m_contentLength = 0;
  std::string m_body;
  std::size_t m_headSize = 0;
};

} // namespace orvanta
