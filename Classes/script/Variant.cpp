// Conversions between the two forms of a script value.
#include "script/Variant.h"

#include <charconv>

namespace orvanta {

std::string IntToString(int32_t v) {
  char buf[16];
  // Sixteen bytes hold the longest result, "-2147483648".
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

static int DigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

int32_t StringToInt(const std::string& s) {
  const char* p = s.c_str();
  // Nine digits never exceed 999999999, so v cannot overflow. "12a" returns 12 here, while a tenth
  // digit falls through to the full parse from the start.
  if (*p >= '1' && *p <= '9') { // up to 9 digits alone: the usual case
    uint32_t v = 0;
    int i = 0;
    for (; i < 9 && p[i] >= '0' && p[i] <= '9'; ++i)
      v = v * 10 + static_cast<uint32_t>(p[i] - '0');
    if (p[i] < '0' || p[i] > '9') return static_cast<int32_t>(v);
  }
  unsigned base = 10;
  bool neg = false;
  // For example, "0x1F" gives 31. " 0x1F" goes down the decimal path and reads 0.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16; // the text starts with the prefix: no blanks, no sign
    p += 2;
  } else {
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    if (*p == '-' || *p == '+') neg = *p++ == '-';
  }
  uint64_t v = 0;
  for (unsigned d; (d = static_cast<unsigned>(DigitValue(static_cast<unsigned char>(*p)))) < base; ++p) {
    v = v * base + d;
    // "4294967296" saturates to 4294967295, which reads as -1. "0xFFFFFFFF" also gives -1.
    if (v > UINT32_MAX) {
      v = UINT32_MAX;
      break;
    }
  }
  uint32_t u = static_cast<uint32_t>(v);
  // For example, "-1" gives u = 1, and 0u - 1 is 0xFFFFFFFF, which reads as -1.
  if (neg) u = 0u - u;
  return static_cast<int32_t>(u);
}

bool IsTrueCondition(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    if (s[i] != '0') return true;
  return false;
}

const std::string& CVariant::GetString() const {
  // The mutable members let the const getters fill the cache on first use.
  if (!m_isText && !m_cacheValid) {
    m_text = IntToString(m_int);
    m_cacheValid = true;
  }
  return m_text;
}

int32_t CVariant::GetInt() const {
  if (m_isText && !m_cacheValid) {
    m_int = StringToInt(m_text);
    m_cacheValid = true;
  }
  return m_int;
}

void CVariant::SetString(std::string s) {
  m_isText = true;
  // Every write invalidates the cached conversion.
  m_cacheValid = false;
  m_text = std::move(s);
}

void CVariant::AssignString(std::string_view s) {
  m_isText = true;
  m_cacheValid = false;
  m_text.assign(s);
}

void CVariant::SetInt(int32_t v) {
  m_isText = false;
  m_cacheValid = false;
  m_int = v;
}

static bool AllDigits(const char* p, const char* end, bool hex) {
  for (; p < end; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (DigitValue(c) >= (hex ? 16 : 10)) return false;
  }
  return true;
}

bool CVariant::IsNumeric() const {
  if (!m_isText) return true;
  if (m_text.empty()) return false;
  const char* p = m_text.data();
  const char* end = p + m_text.size();
  // AllDigits accepts an empty range, so "0x" and "-" count as numeric. "+5" and " 5" do not.
  if (m_text.size() >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
      AllDigits(p + 2, end, true))
    return true;
  if (*p == '-') ++p;
  return AllDigits(p, end, false);
}

} // namespace orvanta
