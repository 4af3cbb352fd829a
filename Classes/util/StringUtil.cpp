/*
 * Implements the string helpers by stepping through the text one character at a time with
 * CharLength, so that splits, replacements, case folding and substrings start and end only on
 * character boundaries of the given charset. Each function works on its own copy or view and keeps
 * no state.
 */
#include "util/StringUtil.h"

#include <cstdio>

namespace orvanta {

namespace {

// Byte length of the character that starts at byte i, limited by the end of s so that a cut-off
// lead byte counts as one byte.
std::size_t CharAt(std::string_view s, std::size_t i, ScriptCharset cs) {
  return CharLength(s.data() + i, s.data() + s.size(), cs);
}

std::string FoldCase(std::string_view text, ScriptCharset cs, char first, char last, int shift) {
  std::string out(text);
  // Only bytes at character starts are tested, so trail bytes that happen to fall in the letter
  // range are left alone.
  for (std::size_t i = 0; i < out.size(); i += CharAt(text, i, cs))
    if (out[i] >= first && out[i] <= last) out[i] = static_cast<char>(out[i] + shift);
  return out;
}

} // namespace

std::vector<std::string> Split(std::string_view text, std::string_view delim,
                               std::string_view escapes, ScriptCharset cs) {
  // Starts with one empty element, so empty text yields one empty string and Split("a,,b", ",")
  // yields "a", "", "b".
  std::vector<std::string> out(1);
  std::size_t i = 0;
  while (i < text.size()) {
    // An escape byte at the very end has no partner and is kept as ordinary text.
    if (i + 1 < text.size() && escapes.find(text[i]) != std::string_view::npos) {
      if (text[i + 1] == '\n') {
        ++i; // the escape goes; the line feed is examined below
      } else {
        out.back() += text[i + 1];
        i += 2;
      }
    } else if (!delim.empty() && text.substr(i, delim.size()) == delim) {
      out.emplace_back();
      i += delim.size();
    } else {
      std::size_t n = CharAt(text, i, cs);
      out.back().append(text, i, n);
      i += n;
    }
  }
  return out;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to,
                       ScriptCharset cs) {
  std::string s(text);
  if (from.empty()) return s;
  std::size_t p = 0;
  std::size_t bound = 0; // a character boundary at or before every later match
  for (;;) {
    std::size_t m = s.find(from, p);
    if (m == std::string::npos) break;
    // Walks whole characters from the last known boundary up to the match; in Shift_JIS, a match
    // of 0x5C at offset 1 inside 0x95 0x5C makes q jump from 0 to 2, so the match is skipped.
    std::size_t q = bound;
    while (q < m) {
      bound = q;
      q += CharAt(s, q, cs);
    }
    if (q != m) { // m falls inside a multi-byte character
      p = m + 1;
      continue;
    }
    s.replace(m, from.size(), to);
    bound = m;
    p = m + to.size();
  }
  return s;
}

std::string ToLower(std::string_view text, ScriptCharset cs) {
  return FoldCase(text, cs, 'A', 'Z', 'a' - 'A');
}

std::string ToUpper(std::string_view text, ScriptCharset cs) {
  return FoldCase(text, cs, 'a', 'z', 'A' - 'a');
}

std::string SubstrChars(std::string_view text, std::size_t skip, std::size_t take,
                        ScriptCharset cs) {
  std::size_t i = 0;
  // If skip runs past the end, start equals the text size and the result is empty.
  for (; skip > 0 && i < text.size(); --skip) i += CharAt(text, i, cs);
  std::size_t start = i;
  for (; take > 0 && i < text.size(); --take) i += CharAt(text, i, cs);
  return std::string(text.substr(start, i - start));
}

std::string FormatHex(uint32_t v, bool zerox, bool caps) {
  static const char* const kFormat[2][2] = {{"%x", "%X"}, {"0x%x", "0x%X"}};
  char buf[16];
  // The bools index the table as 0 or 1.
  std::snprintf(buf, sizeof buf, kFormat[zerox][caps], static_cast<unsigned>(v));
  return buf;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

} // namespace orvanta
