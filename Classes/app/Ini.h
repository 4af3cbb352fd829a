// Reader of ini-style files: [section] headers, key = value lines,
// ';' comment lines; multi-byte characters are never split.
#pragma once

#include "app/ScriptCharset.h"

#include <map>
#include <string>
#include <string_view>

namespace orvanta {

class CIni {
public:
  using Section = std::map<std::string, std::string>;

  explicit CIni(ScriptCharset cs = ShiftJis) : m_charset(cs) {}

  // Replaces the whole document by the parse of text, up to its end or
  // its first NUL byte.
  void Parse(std::string_view text);

  std::string GetRaw(const std::string& section, const std::string& key) const;
  // The default when the section or key is missing or the value is empty.
  std::string GetString(const std::string& section, const std::string& key,
                        const std::string& def) const;
  int GetInt(const std::string& section, const std::string& key, int def) const;
  bool GetBool(const std::string& section, const std::string& key, bool def) const;

  const Section* GetSection(const std::string& section) const;
  const std::map<std::string, Section>& Sections() const { return m_sections; }

  ScriptCharset Charset() const { return m_charset; }
  void SetCharset(ScriptCharset cs) { m_charset = cs; }

private:
  std::map<std::string, Section> m_sections;
  ScriptCharset m_charset;
};

// atoi: optional blanks and sign, then leading decimal digits; 0 if none.
// Wraps like a 32-bit integer instead of overflowing.
int Atoi(std::string_view s);

} // namespace orvanta
