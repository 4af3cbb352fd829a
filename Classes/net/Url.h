// A URL split into scheme, host, port, normalised path and query.
#pragma once

#include "app/ScriptCharset.h"
#include "file/FileName.h"

#include <string>

namespace orvanta {

// The path is the CFileName path (separator "/"). A URL needs a path, at
// least "/", after its host: without one every part stays empty.
class CUrl : public CFileName {
public:
  explicit CUrl(const std::string& text, ScriptCharset cs = ShiftJis);

  // With "://"; empty when absent.
  const std::string& GetScheme() const { return m_scheme; }
  // The scheme without "://", lower-cased.
  std::string GetSchemeName() const;
  const std::string& GetHost() const { return m_host; }
  // 0 when no port is given.
  int GetPort() const;
  const std::string& GetPortText() const { return m_port; }
  std::string GetPathAndQuery() const { return GetPath() + m_query; }
  std::string GetQuery(bool strip) const { return strip && !m_query.empty() ? m_query.substr(1) : m_query; }

  // "." segments dropped, ".." removing the kept segment before it;
  // empty segments and a final "/" stay.
  static std::string Normalise(const std::string& path, ScriptCharset cs);
  // base resolved with a Location header's text: an absolute URL as it is,
  // "//host/..." with base's scheme, "/..." on base's scheme, host and
  // port, anything else against base's folder.
  static std::string Resolve(const CUrl& base, const std::string& location);

private:
  struct SParts {
    std::string scheme, host, port, query, path;
  };
  static SParts SplitUrl(const std::string& text, ScriptCharset cs);
  explicit CUrl(SParts parts);

  std::string m_scheme, m_host, m_port, m_query;
};

} // namespace orvanta
