/*
 * Serves debug requests on top of the HTTP actor. OnHead screens each request's Host and Origin
 * before any handler runs. OnGet and OnPost then route on the first path segment to the
 * IDebugTarget. The loopback check compares names case-insensitively and allows an optional port
 * of one to five digits.
 */
#include "net/DebugActor.h"

#include "util/StringUtil.h"

#include <cctype>

namespace orvanta {

namespace {

// host is one of the loopback names, with or without ":port".
bool IsLocalHost(const std::string& host) {
  static const char* const kNames[] = {"127.0.0.1", "localhost", "[::1]"};
  for (const char* name : kNames) {
    std::string_view n(name);
    if (host.size() < n.size()) continue;
    bool same = true;
    // Only the host is lowered; the names in kNames are already lower case.
    for (std::size_t i = 0; i < n.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(host[i])) == n[i];
    if (!same) continue;
    if (host.size() == n.size()) return true;
    std::string_view port = std::string_view(host).substr(n.size());
    // Anything after the name must be ':' and then 1 to 5 digits. 'localhost:8080' passes;
    // 'localhost.example' and 'localhost:' do not.
    if (port[0] != ':' || port.size() < 2 || port.size() > 6) continue;
    bool digits = true;
    for (char c : port.substr(1)) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (digits) return true;
  }
  return false;
}

} // namespace

CDebugActor::CDebugActor(int socket, std::string peer, IDebugTarget& target, uint16_t port)
    : CHttpActor(socket, std::move(peer)), m_target(target), m_port(port) {}

bool CDebugActor::IsLocalRequest(const Headers& headers, uint16_t port) {
  auto host = headers.find("host");
  if (host == headers.end() || !IsLocalHost(host->second)) return false;
  auto origin = headers.find("origin");
  // Without an Origin header, Host alone decides.
  if (origin == headers.end()) return true;
  std::string suffix = ":" + std::to_string(port);
  return origin->second == "http://127.0.0.1" + suffix || origin->second == "http://localhost" + suffix;
}

bool CDebugActor::OnHead() {
  if (IsLocalRequest(RequestHeaders(), m_port)) return true;
  // The 403 is queued, and the connection closes once it has gone out.
  SendResponse("403", "", false);
  CloseWhenSent();
  return false;
}

std::string CDebugActor::Dump(const std::map<std::string, std::string>& variables) {
  std::string out = "{";
  bool first = true;
  for (const auto& [name, value] : variables) {
    if (!first) out += ',';
    first = false;
    out += "\n\t\"" + name + "\": \"";
    for (char c : value) {
      if (c == '\\') out += "\\\\";
      else if (c == '\n') out += "\\n";
      else out += c;
    }
    out += '"';
  }
  return out + "\n}\n";
}

void CDebugActor::OnGet(const std::string& path) {
  // Drops the leading slash, so '/var/score' splits into 'var' and 'score'.
  std::vector<std::string> segments = Split(path.empty() ? path : path.substr(1), "/");
  std::string body;
  if (segments[0] == "var") {
    // GET /var with no name leaves the body empty.
    if (segments.size() > 1 && !m_target.Variable(segments[1], body)) body = "undefined";
  } else if (segments[0] == "trace") {
    body = m_target.Trace();
  } else {
    std::map<std::string, std::string> all;
    m_target.AllVariables(all);
    body = Dump(all);
  }
  SendResponse("200", body, false);
}

void CDebugActor::OnPost(const std::string& path, const std::string& body) {
  std::vector<std::string> segments = Split(path.empty() ? path : path.substr(1), "/");
  std::string answer;
  // A POST to any other path, or to /lua without a name, runs nothing and answers an empty 200.
  if (segments[0] == "lua" && segments.size() > 1) answer = m_target.RunLua(body, segments[1]);
  SendResponse("200", answer, false);
}

} // namespace orvanta
