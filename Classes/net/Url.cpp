/*
 * Splits URL text into scheme, host, port, query and a normalised path, and resolves redirect
 * locations against a base URL. The public constructor runs SplitUrl once and hands the parts to
 * the private one, which gives the path to the CFileName base and moves the rest into members.
 */
#include "net/Url.h"

#include <cctype>
#include <vector>

namespace orvanta {


CUrl::SParts CUrl::SplitUrl(const std::string& text, ScriptCharset cs) {
  SParts p;
  std::size_t marker = text.find("://");
  // Text without "://" is read from its first character as the host, and the scheme stays empty.
  std::size_t authority = marker == std::string::npos ? 0 : marker + 3;
  std::size_t slash = text.find('/', authority);
  if (slash == std::string::npos) return p;
  if (authority != 0) p.scheme = text.substr(0, authority);
  p.host = text.substr(authority, slash - authority);
  std::size_t colon = p.host.find(':');
  if (colon != std::string::npos) {
    p.port = p.host.substr(colon + 1);
    p.host.resize(colon);
  }
  std::size_t question = text.find('?', slash);
  if (question != std::string::npos) p.query = text.substr(question);
  p.path = Normalise(text.substr(slash, question == std::string::npos ? std::string::npos : question - slash), cs);
  return p;
}

CUrl::CUrl(const std::string& text, ScriptCharset cs) : CUrl(SplitUrl(text, cs)) {}

CUrl::CUrl(SParts parts)
    : CFileName(std::move(parts.path), '/'), m_scheme(std::move(parts.scheme)), m_host(std::move(parts.host)),
      m_port(std::move(parts.port)), m_query(std::move(parts.query)) {}

std::string CUrl::GetSchemeName() const {
  std::string name = m_scheme.substr(0, m_scheme.size() >= 3 ? m_scheme.size() - 3 : 0);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

int CUrl::GetPort() const {
  // Reads leading digits only: "80x" gives 80, "" gives 0, and a value passing 65535 gives -1.
  long v = 0;
  for (char c : m_port) {
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
    if (v > 65535) return -1;
  }
  return static_cast<int>(v);
}

std::string CUrl::Normalise(const std::string& path, ScriptCharset cs) {
  std::vector<std::string> kept;
  const char* p = path.data();
  const char* end = p + path.size();
  std::string segment;
  // An absolute path starts with an empty segment that rebuilds its leading slash: "/a/./b" keeps
  // "", "a" and "b" and joins them to "/a/b".
  auto take = [&]() {
    if (segment == "..") {
      if (!kept.empty()) kept.pop_back();
    } else if (segment != ".") {
      kept.push_back(segment);
    }
    segment.clear();
  };
  // CharLength steps over whole characters of cs, so only a byte that starts a character can be
  // taken as a separator.
  while (p < end) {
    if (*p == '/') {
      take();
      ++p;
      continue;
    }
    std::size_t n = CharLength(p, end, cs);
    segment.append(p, n);
    p += n;
  }
  // A final empty segment is never taken, so the trailing slash is restored from the input: "/a/"
  // gives "/a/".
  bool trailing = !path.empty() && path.back() == '/';
  if (!segment.empty()) take();
  std::string out;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i) out += '/';
    out += kept[i];
  }
  if (trailing) out += '/';
  return out;
}

std::string CUrl::Resolve(const CUrl& base, const std::string& location) {
  if (location.find("://") != std::string::npos) return location;
  // A base without a scheme resolves as http.
  std::string scheme = base.m_scheme.empty() ? std::string("http://") : base.m_scheme;
  if (location.compare(0, 2, "//") == 0) return scheme + location.substr(2);
  std::string origin = scheme + base.m_host + (base.m_port.empty() ? "" : ":" + base.m_port);
  if (!location.empty() && location[0] == '/') return origin + location;
  std::string folder = base.GetPath().substr(0, base.GetPath().rfind('/') + 1);
  return origin + folder + location;
}

} // namespace orvanta
