/*
 * Carries out one HTTP request at a time over the client socket. Get and Post build the request
 * text and send it. ReceiveResponse feeds arriving bytes to the response parser. On a GET it
 * follows 301, 302, 303 or 307 replies that carry a Location by retargeting the socket and issuing
 * a new GET. On completion it closes the connection and hands over the body or commits the file
 * sink; its failures first call Discard, resetting the parser and removing any partial file.
 */
#include "net/HttpSocket.h"

#include <cstdlib>
#include <strings.h>
#include <unistd.h>

namespace orvanta {

namespace {
bool IsHttps(const CUrl& url) { return url.GetSchemeName() == "https"; }
bool Supported(const CUrl& url) {
  std::string s = url.GetSchemeName();
  // A URL with no scheme counts as supported and, through IsHttps, as plain HTTP.
  return url.GetScheme().empty() || s == "http" || s == "https";
}
int PortOf(const CUrl& url) {
  int port = url.GetPort();
  // A port of 0 means none was given, so the scheme's default applies.
  if (port == 0) return IsHttps(url) ? 443 : 80;
  return port;
}
} // namespace

// The body goes to "<target>.partXXXXXX", created at the first byte.
class CHttpSocket::CFileSink : public CHttpResponse::ISink {
public:
  // The temporary file is created only on the first write, so a response with no body bytes leaves
  // no file behind.
  explicit CFileSink(std::string target) : m_target(std::move(target)) {}
  ~CFileSink() override { Abort(); }

  bool Write(const char* data, std::size_t n) override {
    if (!m_file) {
      std::string name = m_target + ".partXXXXXX";
      // mkstemp replaces XXXXXX in place in name and creates the file exclusively; name.data() is
      // writable since C++17.
      int fd = mkstemp(name.data());
      if (fd < 0 || !(m_file = fdopen(fd, "wb"))) {
        // When fdopen fails, the descriptor is closed and the new file unlinked.
        if (fd >= 0) {
          close(fd);
          unlink(name.c_str());
        }
        return true;
      }
      m_temp = name;
    }
    return std::fwrite(data, 1, n, m_file) != n;
  }
  bool Written() const { return m_file != nullptr; }
  // Closes and renames over the target; true on failure.
  bool Commit() {
    if (!m_file) return true;
    bool failed = std::fclose(m_file) != 0;
    m_file = nullptr;
    // On a failed close or rename the temporary file is unlinked and the target is left as it was.
    if (failed || std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
      unlink(m_temp.c_str());
      return true;
    }
    // Clearing m_temp keeps the destructor's Abort from unlinking the renamed file.
    m_temp.clear();
    return false;
  }
  void Abort() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    if (!m_temp.empty()) unlink(m_temp.c_str());
    m_temp.clear();
  }

private:
  std::string m_target, m_temp;
  std::FILE* m_file = nullptr;
};

CHttpSocket::CHttpSocket(const CUrl& url)
    : CClientSocket(url.GetHost(), PortOf(url), IsHttps(url)), m_url(url) {
  if (!Supported(url)) {
    m_unsupported = true;
    m_refusedScheme = url.GetScheme().substr(0, url.GetScheme().size() - 3);
  }
}

CHttpSocket::~CHttpSocket() = default;

std::string CHttpSocket::RequestText(const std::string& method, const std::string& host,
                                     const std::string& path, const std::map<std::string, std::string>& headers,
                                     const std::string* body) {
  std::string r = method + " ";
  // A path without a leading slash gets one, so "a?b=1" is sent as "/a?b=1".
  if (path.empty() || path[0] != '/') r += '/';
  r += path;
  r += " HTTP/1.1\r\nHost: " + host + "\r\nUser-Agent: " + kUserAgent +
       "\r\nConnection: Keep-Alive\r\nCache-Control: no-cache\r\n";
  // Content-Length precedes the caller's headers; a GET carries none.
  if (body) r += "Content-Length: " + std::to_string(body->size()) + "\r\n";
  for (const auto& [name, value] : headers) r += name + ": " + value + "\r\n";
  r += "\r\n";
  if (body) r += *body;
  return r;
}

bool CHttpSocket::Get(const std::string& path) {
  if (m_unsupported) return Fail(100, 0);
  if (Port() < 0) return Fail(111, 0);
  m_post = false;
  return Send(RequestText("GET", Host(), path, m_headers, nullptr));
}

bool CHttpSocket::Post(const std::string& path, std::string body) {
  if (m_unsupported) return Fail(100, 0);
  if (Port() < 0) return Fail(111, 0);
  m_post = true;
  return Send(RequestText("POST", Host(), path, m_headers, &body));
}

void CHttpSocket::Discard() {
  m_response.Reset();
  if (m_sink) m_sink->Abort();
}

// Follows the Location of the head just read; true on failure.
bool CHttpSocket::Redirect() {
  // m_redirects counts the whole chain, so the eleventh redirect fails with location 340.
  if (++m_redirects > kRedirectLimit) return Fail(340, 0);
  // ReceiveResponse checks that location is present before calling, so at() finds it.
  CUrl next(CUrl::Resolve(m_url, m_response.Headers().at("location")));
  if (!Supported(next)) {
    m_refusedScheme = next.GetScheme().substr(0, next.GetScheme().size() - 3);
    return Fail(IsHttps(m_url) ? 345 : 100, 0);
  }
  if (IsHttps(m_url) && !IsHttps(next)) return Fail(345, 0);
  int port = PortOf(next);
  if (port < 0) return Fail(111, 0);
  // When host or port changes, authorization and cookie headers, matched in any case, are dropped
  // so they do not go to the new server.
  if (next.GetHost() != Host() || port != Port()) {
    for (auto it = m_headers.begin(); it != m_headers.end();) {
      if (strcasecmp(it->first.c_str(), "authorization") == 0 || strcasecmp(it->first.c_str(), "cookie") == 0)
        it = m_headers.erase(it);
      else
        ++it;
    }
  }
  // The old response and any partial file are dropped before the socket is pointed at the new
  // server.
  Discard();
  Retarget(next.GetHost(), port, IsHttps(next));
  m_url = next;
  return Get(next.GetPathAndQuery());
}

bool CHttpSocket::ReceiveResponse(std::string& body, bool& complete) {
  complete = false;
  // The sink is made once, on the first call with an output path, and stays attached to the parser
  // across redirects.
  if (!m_outputPath.empty() && !m_sink) {
    m_sink = std::make_unique<CFileSink>(m_outputPath);
    m_response.SetSink(m_sink.get());
  }
  std::string data;
  bool closed = false;
  if (Receive(data, closed)) {
    Discard();
    return true;
  }
  std::size_t pos = 0;
  for (;;) {
    std::size_t used = 0;
    CHttpResponse::Result r = m_response.Feed(data.data() + pos, data.size() - pos, used);
    pos += used;
    if (r == CHttpResponse::kHead) {
      int status = m_response.Status();
      // Only GET requests follow redirects; a POST reads the redirect reply as an ordinary
      // response.
      if (!m_post && (status == 301 || status == 302 || status == 303 || status == 307) &&
          m_response.Headers().count("location")) {
        if (Redirect()) {
          Discard();
          return true;
        }
        // Bytes left over from the redirect reply are dropped; the new reply arrives on the
        // retargeted socket.
        return false;
      }
      continue;
    }
    // When the peer closed with bytes still expected, End decides whether the body is finished.
    if (r == CHttpResponse::kMore && closed) r = m_response.End();
    if (r == CHttpResponse::kFail) {
      int location = m_response.Location();
      Discard();
      return Fail(location, 0);
    }
    if (r == CHttpResponse::kMore) return false;
    break;
  }
  // Complete: the connection is not reused.
  Close();
  if (m_sink) {
    bool written = m_sink->Written();
    if (!written || m_sink->Commit()) {
      // A file response with no body bytes fails with 500, and a failed commit fails with 364; on
      // success in file mode, body is left empty.
      int location = written ? 364 : 500;
      Discard();
      return Fail(location, 0);
    }
    body.clear();
  } else {
    body = std::move(m_response.Body());
  }
  complete = true;
  return false;
}

} // namespace orvanta
