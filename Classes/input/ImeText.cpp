/*
 * Holds typed text as bytes of one script charset and edits it at a byte caret that stays on
 * character boundaries. Type collects UTF-16 units and pairs a high surrogate with the next low
 * one. Insert then encodes each whole character through Encode, and refuses it when the charset
 * cannot hold it or the kMaxBytes limit would be passed. Set, Backspace, Delete, Left and Right
 * use IsLeadByte, CharLength and IsWhole so that they only step over whole characters.
 */
#include "input/ImeText.h"

#include "util/Charset.h"

namespace orvanta {

namespace {

// UTF-16 surrogate ranges: a high unit opens a pair and a low unit closes it.
bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

} // namespace

void CTypedText::Reset(ScriptCharset cs) {
  m_charset = cs;
  m_text.clear();
  m_caret = 0;
  // A pending high surrogate is dropped with the text, so halves typed on either side of a Reset
  // are never joined.
  m_high = 0;
}

void CTypedText::Set(std::string_view text) {
  // Stops before a character that is broken or would pass the limit.
  std::size_t end = 0;
  while (end < text.size()) {
    // n is the lead byte plus the trail bytes IsLeadByte reports for it. With kMaxBytes 1023, a
    // two-byte character at offset 1022 would end at 1024, so the text stops at 1022.
    std::size_t n = 1 + static_cast<std::size_t>(IsLeadByte(static_cast<unsigned char>(text[end]), m_charset));
    if (end + n > kMaxBytes || end + n > text.size() || !IsWhole(text.substr(end, n), m_charset)) break;
    end += n;
  }
  // Everything from the first broken or overflowing character onward is dropped, even whole
  // characters after it.
  m_text.assign(text.substr(0, end));
  m_caret = m_text.size();
  m_high = 0;
}

std::string CTypedText::Encode(std::u16string_view ch, ScriptCharset cs) {
  std::string out;
  // The switch has no default case, so a charset outside these three leaves out empty and the
  // character is refused.
  switch (cs) {
  case ShiftJis: out = Utf16ToSjis(ch); break;
  case EucJp: out = Utf16ToEuc(ch); break;
  case Utf8: out = Utf16ToUtf8(ch); break;
  }
  // One character in, one whole character out, or nothing.
  if (out.empty() || CharLength(out.data(), out.data() + out.size(), cs) != out.size() || !IsWhole(out, cs))
    return {};
  return out;
}

bool CTypedText::Insert(std::u16string_view ch) {
  std::string bytes = Encode(ch, m_charset);
  // A refused character leaves text and caret untouched. The limit counts bytes: with 1022 stored,
  // a one-byte character fits but a two-byte one does not.
  if (bytes.empty() || m_text.size() + bytes.size() > kMaxBytes) return false;
  m_text.insert(m_caret, bytes);
  m_caret += bytes.size();
  return true;
}

bool CTypedText::Type(char16_t unit) {
  // The pending high surrogate is taken and cleared first, so any unit other than a low one
  // discards it (a new high one replaces it).
  char16_t high = m_high;
  m_high = 0;
  if (IsLow(unit)) {
    // A low surrogate with no high one before it is ignored.
    if (!high) return false;
    const char16_t pair[2] = {high, unit};
    return Insert({pair, 2});
  }
  if (IsHigh(unit)) {
    m_high = unit;
    // The high half waits for its partner; the text does not change yet.
    return false;
  }
  if (unit < 0x20 || unit == 0x7F) return false;
  return Insert({&unit, 1});
}

bool CTypedText::TypeUtf8(std::string_view utf8) {
  bool changed = false;
  // |= rather than || keeps typing every unit after the first change.
  for (char16_t u : Utf8ToUtf16(utf8)) changed |= Type(u);
  return changed;
}

std::size_t CTypedText::PreviousChar(std::string_view text, std::size_t at, ScriptCharset cs) {
  // Trail bytes may look like lead bytes: only a scan from the start
  // finds the boundaries.
  std::size_t i = 0, previous = 0;
  while (i < at) {
    previous = i;
    // Each step adds the length of the character at i. For ShiftJis "a" followed by a two-byte
    // character, at 3 steps i through 0, 1, 3 and returns 1.
    i += CharLength(text.data() + i, text.data() + text.size(), cs);
  }
  return previous;
}

bool CTypedText::Backspace() {
  // At the start there is nothing to remove.
  if (m_caret == 0) return false;
  std::size_t start = PreviousChar(m_text, m_caret, m_charset);
  m_text.erase(start, m_caret - start);
  m_caret = start;
  return true;
}

bool CTypedText::Delete() {
  if (m_caret >= m_text.size()) return false;
  // Delete leaves the caret in place; the following text moves up under it.
  m_text.erase(m_caret, CharLength(m_text.data() + m_caret, m_text.data() + m_text.size(), m_charset));
  return true;
}

bool CTypedText::Left() {
  if (m_caret == 0) return false;
  m_caret = PreviousChar(m_text, m_caret, m_charset);
  return true;
}

bool CTypedText::Right() {
  if (m_caret >= m_text.size()) return false;
  m_caret += CharLength(m_text.data() + m_caret, m_text.data() + m_text.size(), m_charset);
  return true;
}

bool CTypedText::IsWhole(std::string_view text, ScriptCharset cs) {
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    std::size_t n = 1 + static_cast<std::size_t>(IsLeadByte(c, cs));
    if (i + n > text.size()) return false;
    if (cs == Utf8) {
      // Lead bytes 0x80 to 0xC1 and those above 0xF4 are rejected, as are lengths over four; every
      // trail byte must have the 10xxxxxx form.
      if ((c >= 0x80 && c < 0xC2) || c > 0xF4 || n > 4) return false;
      for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    } else if (n == 2 && text[i + 1] == '\0') {
      // In the double-byte charsets a NUL after a lead byte is not accepted as its trail byte.
      return false;
    }
    i += n;
  }
  return true;
}

} // namespace orvanta
