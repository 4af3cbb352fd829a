// Typed text, kept in the script charset: whole characters only, at most
// kMaxBytes bytes, with an edit caret. Characters arrive as UTF-16 units
// (a surrogate pair makes one character); a character the charset cannot
// hold is refused, never stored as bytes of another charset.
#pragma once

#include "app/ScriptCharset.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace orvanta {

class CTypedText {
public:
  static constexpr std::size_t kMaxBytes = 1023;

  explicit CTypedText(ScriptCharset cs = ShiftJis) : m_charset(cs) {}

  ScriptCharset Charset() const { return m_charset; }
  // Empties the text and takes another charset.
  void Reset(ScriptCharset cs);
  // Replaces the text (already in the script charset) by its longest
  // start of whole characters within the limit; the caret goes to the end.
  void Set(std::string_view text);
  // One UTF-16 unit typed at the caret; true when the text changed. Control
  // characters (below 0x20 and 0x7F) are ignored.
  bool Type(char16_t unit);
  // Types every character of UTF-8 text; true when the text changed.
  bool TypeUtf8(std::string_view utf8);
  // The character before (Backspace) or at (Delete) the caret goes; false
  // when there is none.
  bool Backspace();
  bool Delete();
  // Moves the caret one character; false when it cannot move.
  bool Left();
  bool Right();
  void Home() { m_caret = 0; }
  void End() { m_caret = m_text.size(); }

  const std::string& Text() const { return m_text; }
  std::size_t Caret() const { return m_caret; }

  // Whether text is a sequence of whole characters of cs: every lead byte
  // has its trail bytes, and UTF-8 is well formed.
  static bool IsWhole(std::string_view text, ScriptCharset cs);
  // One character given as UTF-16 in cs; "" when cs cannot hold it.
  static std::string Encode(std::u16string_view ch, ScriptCharset cs);
  // The start of the character before byte offset at (0 at the start).
  static std::size_t PreviousChar(std::string_view text, std::size_t at, ScriptCharset cs);

private:
  bool Insert(std::u16string_view ch);

  ScriptCharset m_charset;
  std::string m_text;
  std::size_t m_caret = 0; // byte offset, always on a character boundary
  char16_t m_high = 0;     // a high surrogate waiting for its pair
};

} // namespace orvanta
