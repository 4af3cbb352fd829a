#include "net/DebugActor.h"

#include "engine/Orvanta.h"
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
    for (std::size_t i = 0; i < n.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(host[i])) == n[i];
    if (!same) continue;
    if (host.size() == n.size()) return true;
    std::string_view port = std::string_view(host).substr(n.size());
    if (port[0] != ':' || port.size() < 2 || port.size() > 6) continue;
    bool digits = true;
    for (char c : port.substr(1)) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (digits) return true;
  }
  return false;
}

} // namespace

CDebugActor::CDebugActor(int socket, std::string peer, COrvanta& engine, uint16_t port)
    : CHttpActor(socket, std::move(peer)), m_engine(engine), m_port(port) {}

bool CDebugActor::IsLocalRequest(const Headers& headers, uint16_t port) {
  auto host = headers.find("host");
  if (host == headers.end() || !IsLocalHost(host->second)) return false;
  auto origin = headers.find("origin");
  if (origin == headers.end()) return true;
  std::string suffix = ":" + std::to_string(port);
  return origin->second == "http://127.0.0.1" + suffix || origin->second == "http://localhost" + suffix;
}

bool CDebugActor::OnHead() {
  if (IsLocalRequest(RequestHeaders(), m_port)) return true;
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

// The caret, then the saved positions from the oldest call on; a position
// past the end of its file shows line 0.
std::string CDebugActor::Trace() const {
  std::string out;
  auto line = [&](const IEngineCore::CCaret& at) {
    const IEngineCore::BlockList* blocks = m_engine.Blocks(at.file);
    int number = 0;
    if (blocks && at.index >= 0 && static_cast<std::size_t>(at.index) < blocks->size())
      number = blocks->Line(static_cast<std::size_t>(at.index));
    out += at.file + "(" + std::to_string(number) + "): \n";
  };
  line(m_engine.Caret());
  for (const IEngineCore::CCaret& at : m_engine.CallStack()) line(at);
  return out;
}

void CDebugActor::OnGet(const std::string& path) {
  std::vector<std::string> segments = Split(path.empty() ? path : path.substr(1), "/");
  std::string body;
  if (segments[0] == "var") {
    if (segments.size() > 1) {
      COrvantaVariables& variables = m_engine.Variables();
      body = variables.Find(segments[1]) ? variables.GetString(segments[1]) : "undefined";
    }
  } else if (segments[0] == "trace") {
    body = Trace();
  } else {
    std::map<std::string, std::string> all;
    m_engine.Variables().CopyAllAsText(all);
    body = Dump(all);
  }
  SendResponse("200", body, false);
}

void CDebugActor::OnPost(const std::string& path, const std::string& body) {
  std::vector<std::string> segments = Split(path.empty() ? path : path.substr(1), "/");
  std::string answer;
  if (segments[0] == "lua" && segments.size() > 1) {
    CLua& lua = m_engine.Lua();
    if ((!body.empty() && lua.RunChunk(body, "=debug")) || lua.CallFunction(segments[1], {}))
      answer = lua.LastError();
  }
  SendResponse("200", answer, false);
}

} // namespace orvanta
