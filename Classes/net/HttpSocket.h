// An HTTP/1.1 client request over CClientSocket: builds the request text,
// parses the response (CHttpResponse) and follows GET redirects. A body
// saved to a file is written to a temporary file in the same folder,
// renamed over the target only when complete and removed on failure.
#pragma once

#include "net/ClientSocket.h"
#include "net/HttpResponse.h"
#include "net/Url.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace orvanta {

class CHttpSocket : public CClientSocket {
public:
  static constexpr const char* kUserAgent = "CHttpSocket/1.0 (Windows) Orvanta Framework";
  static constexpr int kRedirectLimit = 10;

  // For the URL's scheme ("http://", "https://" or none), host and port.
  explicit CHttpSocket(const CUrl& url);
  ~CHttpSocket() override;

  void SetHeaders(std::map<std::string, std::string> headers) { m_headers = std::move(headers); }
  void SetOutputFile(std::string path) { m_outputPath = std::move(path); }
  // Build, queue and pump a request. True on failure (100: a scheme other
  // than http and https).
  bool Get(const std::string& path);
  bool Post(const std::string& path, std::string body);
  // Reads what has arrived. On completion body holds the body (memory
  // mode) and complete is set. True on failure.
  bool ReceiveResponse(std::string& body, bool& complete);
  int GetStatusCode() const { return m_response.Status(); }
  // Whether a failure location belongs to reaching the server (scheme,
  // lookup, socket, connect, TLS) rather than to the exchange itself.
  static bool ConnectFailure(int location) {
    return location == 100 || location == 111 || location == 120 || location == 149 ||
           location == 200 || location == 289;
  }
  // The scheme text of a refused URL (location 100).
  const std::string& RefusedScheme() const { return m_refusedScheme; }

  // Where a request text ends, for tests: the whole request as sent.
  static std::string RequestText(const std::string& method, const std::string& host,
                                 const std::string& path, const std::map<std::string, std::string>& headers,
                                 const std::string* body);

private:
  class CFileSink;

  bool Redirect();
  void Discard();

  std::map<std::string, std::string> m_headers;
  std::string m_outputPath;
  std::unique_ptr<CFileSink> m_sink;
  CHttpResponse m_response;
  CUrl m_url;
  bool m_post = false;
  bool m_unsupported = false;
  int m_redirects = 0;
  std::string m_refusedScheme;
};

} // namespace orvanta
