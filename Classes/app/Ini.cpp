/*
 * Reads INI text into sections, each a map of trimmed keys to trimmed values, and answers typed
 * lookups with defaults. Parse walks the text one character at a time. A multi-byte character of
 * the configured charset is taken whole, so its bytes never act as '[', '=', ';' or a backslash.
 * Keys before the first header belong to the section with an empty name. The getters read through
 * GetRaw, where an empty value counts as missing.
 */
#include "app/Ini.h"

#include <cstdint>

namespace orvanta {

namespace {

bool IsTrimByte(char c) { return c == '\r' || c == '\n' || c == '\t' || c == ' '; }

// Removes leading and trailing CR, LF, TAB and space. Multi-byte characters
// are stepped over whole, so a trail byte that happens to equal a blank is
// never cut off.
std::string Trim(const std::string& s, ScriptCharset cs) {
  const char* p = s.data();
  const char* end = p + s.size();
  while (p < end && IsTrimByte(*p)) ++p;
  const char* start = p;
  const char* keep = p; // end of the last character that is not a blank
  // keep only moves past non-blank characters, so "a b  " ends after b while the inner space
  // stays.
  while (p < end) {
    std::size_t n = CharLength(p, end, cs);
    if (n > 1 || !IsTrimByte(*p)) keep = p + n;
    p += n;
  }
  return std::string(start, keep);
}

} // namespace

int Atoi(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  uint32_t v = 0;
  // Unsigned arithmetic makes too many digits wrap modulo 2^32 instead of overflowing a signed
  // int.
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = v * 10u + static_cast<uint32_t>(s[i] - '0');
  if (neg) v = 0u - v;
  return static_cast<int32_t>(v);
}

void CIni::Parse(std::string_view text) {
  enum { LineStart, InSection, InKey, InValue, InComment } state = LineStart;
  m_sections.clear();
  std::string section, key, value;
  Section keys;

  auto storeKey = [&] {
    std::string k = Trim(key, m_charset);
    if (!k.empty()) keys[k] = Trim(value, m_charset);
    key.clear();
    value.clear();
  };

  const char* p = text.data();
  const char* end = p + text.size();
  // The text ends at its first NUL byte, if there is one.
  for (const char* nul = p; nul < end; ++nul)
    if (*nul == '\0') { end = nul; break; }

  while (p < end) {
    std::size_t n = CharLength(p, end, m_charset);
    char c = *p;
    if (n > 1) { // a whole multi-byte character is never a delimiter
      switch (state) {
      case LineStart: key.assign(p, n); state = InKey; break;
      case InSection: section.append(p, n); break;
      case InKey: key.append(p, n); break;
      case InValue: value.append(p, n); break;
      case InComment: break;
      }
      p += n;
      continue;
    }
    ++p;
    switch (state) {
    case LineStart:
      if (c == '[') {
        // A new header stores the keys gathered so far under the previous section; a section name
        // met twice keeps only its last block.
        m_sections[section] = std::move(keys);
        keys.clear();
        section.clear();
        state = InSection;
      } else if (c == ';') {
        state = InComment;
      } else if (!IsTrimByte(c)) {
        key.assign(1, c);
        state = InKey;
      }
      break;
    case InSection:
      // In section and key names a backslash takes the next byte literally, so "[a\]b]" names the
      // section "a]b".
      if (c == ']') state = LineStart;
      else if (c == '\\') { if (p < end) section += *p++; }
      else if (c != '\r') section += c;
      break;
    case InKey:
      if (c == '=') state = InValue;
      else if (c == '\\') { if (p < end) key += *p++; }
      else if (c != '\r') key += c;
      break;
    case InValue:
      // A value runs to the end of the line; only CR is dropped, so ';' or '=' inside a value is
      // kept.
      if (c == '\n') { storeKey(); state = LineStart; }
      else if (c != '\r') value += c;
      break;
    case InComment:
      // Comments are recognised only at the start of a line.
      if (c == '\n') state = LineStart;
      break;
    }
  }
  // The last line may lack a newline, so its key is stored here, before the final section's keys.
  storeKey();
  m_sections[section] = std::move(keys);
}

const CIni::Section* CIni::GetSection(const std::string& section) const {
  auto it = m_sections.find(section);
  return it == m_sections.end() ? nullptr : &it->second;
}

std::string CIni::GetRaw(const std::string& section, const std::string& key) const {
  if (const Section* s = GetSection(section)) {
    auto it = s->find(key);
    if (it != s->end()) return it->second;
  }
  return {};
}

std::string CIni::GetString(const std::string& section, const std::string& key,
                            const std::string& def) const {
  std::string v = GetRaw(section, key);
  // An empty value reads as missing: "Key=" gives def.
  return v.empty() ? def : v;
}

int CIni::GetInt(const std::string& section, const std::string& key, int def) const {
  std::string v = GetRaw(section, key);
  return v.empty() ? def : Atoi(v);
}

bool CIni::GetBool(const std::string& section, const std::string& key, bool def) const {
  std::string v = GetRaw(section, key);
  // Non-numeric text reads as 0, so "yes" gives false.
  return v.empty() ? def : Atoi(v) != 0;
}

} // namespace orvanta
