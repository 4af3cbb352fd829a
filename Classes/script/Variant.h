// One script value: a text or a 32-bit signed integer, each form converted
// from the other on demand and cached until the next write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvanta {

class CVariant {
public:
  CVariant() = default;
  explicit CVariant(int32_t v) : m_int(v) {}
  explicit CVariant(std::string s) : m_isText(true), m_text(std::move(s)) {}

  const std::string& GetString() const;
  int32_t GetInt() const;
  void SetString(std::string s);
  // SetString keeping this value's text buffer.
  void AssignString(std::string_view s);
  void SetInt(int32_t v);
  bool IsString() const { return m_isText; }
  // An integer; or a text "0x"/"0X" followed only by hex digits; or one
  // optional '-' followed only by decimal digits. "-" and "0x" qualify.
  bool IsNumeric() const;

private:
  bool m_isText = false;
  mutable bool m_cacheValid = false; // the other form holds the converted value
  mutable std::string m_text;
  mutable int32_t m_int = 0;
};

// Signed decimal text of v.
std::string IntToString(int32_t v);
// Text to integer with strtoul rules: blanks, one sign, base 16 after a
// leading "0x", saturating at 2^32-1, then the sign negates in unsigned
// arithmetic ("-4294967296" gives 1); bits read as signed.
int32_t StringToInt(const std::string& s);
// A condition's truth: its leading decimal integer (after blanks and one
// sign; none gives 0) is not zero, however many digits it has.
bool IsTrueCondition(std::string_view s);

} // namespace orvanta
