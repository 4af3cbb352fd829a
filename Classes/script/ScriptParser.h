// Generic configurable parser of the tag language. It walks the text and
// calls a hook for every construct it recognises; a subclass decides what
// the constructs become.
#pragma once

#include "app/ScriptCharset.h"
#include "script/ParameterList.h"

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvanta {

// A set of bytes.
class CCharSet {
public:
  constexpr CCharSet() = default;
  constexpr explicit CCharSet(std::string_view chars) {
    for (char c : chars) Add(c);
  }
  constexpr void Add(char c) {
    auto b = static_cast<unsigned char>(c);
    m_bits[b >> 6] |= uint64_t{1} << (b & 63);
  }
  constexpr bool Has(char c) const {
    auto b = static_cast<unsigned char>(c);
    return (m_bits[b >> 6] >> (b & 63)) & 1;
  }
  constexpr CCharSet operator|(const CCharSet& o) const {
    CCharSet r;
    for (int i = 0; i < 4; ++i) r.m_bits[i] = m_bits[i] | o.m_bits[i];
    return r;
  }

private:
  uint64_t m_bits[4] = {};
};

// The ASCII bytes of a set, one flag a byte: quicker to test in a scan.
class CAsciiTable {
public:
  CAsciiTable() = default;
  explicit CAsciiTable(const CCharSet& set) {
    for (int c = 0; c < 128; ++c) m_has[c] = set.Has(static_cast<char>(c));
  }
  bool Has(char c) const { return m_has[static_cast<unsigned char>(c) & 127]; }

private:
  bool m_has[128] = {};
};

class CScriptParser {
public:
  using Parameters = CParameterList;

  CScriptParser();
  virtual ~CScriptParser() = default;
  CScriptParser(const CScriptParser&) = delete;
  CScriptParser& operator=(const CScriptParser&) = delete;

  // Sets the text to parse: up to its end or its first NUL byte. The text
  // is not copied and must outlive Parse.
  virtual void Init(std::string_view text, ScriptCharset cs);
  virtual void Parse();

  // Configuration.
  void SetSingleCharBlocks(std::string_view chars);
  void SetLineStartMarkers(std::string_view chars);
  void AddLineStartMarker(char c);
  void AddBracket(char open, char close);
  void AddLineComment(std::string prefix);
  void AddBlockComment(std::string open, std::string close);
  void SetEscape(char c) {
    m_escape = c;
    m_tagSetsValid = false;
  }
  void SetLineTags(bool on) { m_lineTags = on; }
  // The quick reader of the usual tags (on by default); off, every tag
  // takes the general reader, which gives the same.
  void SetPlainTags(bool on) { m_plainTags = on; }

  int GetLine() const { return m_line; }
  ScriptCharset GetCharset() const { return m_charset; }

protected:
  // Hooks; the base versions do nothing.
  virtual void OnSingleCharBlock(char c);
  // marker is 0 for a line tag that starts with its name.
  virtual void OnLineTag(char marker, std::string name, std::vector<std::string> args);
  virtual void OnTag(char open, char close, std::string name, Parameters params);
  // Every tag: params sorted by key, a later duplicate replacing the
  // earlier. The views are valid during the call until the hook parses
  // inserted text. The base version builds the list and calls OnTag.
  virtual void OnTagViews(char open, char close, std::string_view name,
                          std::span<const ParameterView> params);
  virtual void OnTextLineStart();
  // text is only valid during the call.
  virtual void OnText(std::string_view text);
  // last: all bytes of the last character collected on the line.
  virtual void OnTextLineEnd(std::string_view last);
  virtual void OnBlankLine();

  virtual void ParseLineTag(char marker);
  virtual void ParseTag(char open);
  virtual void ParseText();
  // Steps over tabs, carriage returns, comments and, when asked, spaces
  // and line feeds; true when anything was skipped. The readers call it
  // only where a tab, carriage return or comment may start.
  virtual bool SkipBlanks(bool spaces, bool lineFeeds);
  // Appends to out up to a byte of delims or the end; the escape character
  // takes the next character literally. ReadToken also stops at a tab,
  // carriage return or comment; ReadRaw collects them.
  virtual void ReadRaw(const CCharSet& delims, std::string& out);
  virtual void ReadToken(const CCharSet& delims, std::string& out);

  // Steps over one byte, counting lines.
  void Advance() {
    if (m_cur >= m_end) return;
    if (*m_cur == '\n') {
      ++m_line;
      ++m_lineStart;
    } else {
      m_lineStart = 0;
    }
    ++m_cur;
  }
  // Parses text as if it stood at the cursor, sharing the line number;
  // does nothing while another insertion runs.
  void ParseInserted(std::string_view text);

  bool AtEnd() const { return m_cur >= m_end; }
  const char* Cursor() const { return m_cur; }
  const char* End() const { return m_end; }
  char Escape() const { return m_escape; }

  // Steps over the character at the cursor (lead byte with Advance);
  // not at the end.
  void AdvanceChar() {
    std::size_t n = CharLength(m_cur, m_end, m_charset);
    Advance();
    m_cur += n - 1;
  }
  bool StartsWith(std::string_view s) const {
    return static_cast<std::size_t>(m_end - m_cur) >= s.size() && !s.empty() && *m_cur == s[0] &&
           std::char_traits<char>::compare(m_cur, s.data(), s.size()) == 0;
  }

private:
  // ReadToken and ReadRaw as views: of the source when the token is
  // verbatim there, else of a scratch buffer kept until the tag ends.
  // stop: the delimiters and every byte that needs a closer look, as
  // ReadToken and ReadRaw compute them.
  std::string_view ReadView(const CCharSet& delims, const CAsciiTable& stop, bool raw);
  std::string_view ReadTokenView(const CCharSet& delims, const CAsciiTable& stop) {
    return ReadView(delims, stop, false);
  }
  std::string_view ReadRawView(const CCharSet& delims, const CAsciiTable& stop) {
    return ReadView(delims, stop, true);
  }
  std::string& Scratch();
  // Sets key to value among the parameters of the tag that start at first.
  void SetParameter(std::size_t first, std::string_view key, std::string_view value);
  std::string_view PositionName(int position);
  // The usual tag, read in one go: a name, then key=value pairs after
  // spaces, each value quoted or not, all on one line and verbatim in the
  // text. False, having read nothing, for any other tag.
  bool ParsePlainTag(char open, char close, std::size_t first);

  // Appends the character at the cursor to out and steps over it.
  void TakeChar(std::string& out) {
    std::size_t n = CharLength(m_cur, m_end, m_charset);
    out.append(m_cur, n);
    Advance();
    m_cur += n - 1;
  }
  // At the escape character: steps over it and takes the next character,
  // if any. A CR LF pair counts as its line feed.
  void TakeEscaped(std::string& out);
  bool SkipComment();
  // End of the run of characters from the cursor that contain no ASCII
  // byte of stop; last is set to the start of the run's last character.
  const char* ScanPlain(const CCharSet& stop, const char*& last) const;
  // The same without last.
  template <class Set>
  const char* ScanRun(const Set& stop) const { return ScanRunFrom(m_cur, stop); }
  // The same from p instead of the cursor.
  template <class Set>
  const char* ScanRunFrom(const char* p, const Set& stop) const {
    while (p < m_end) {
      if (static_cast<unsigned char>(*p) >= 0x80)
        p += CharLength(p, m_end, m_charset);
      else if (stop.Has(*p))
        break;
      else
        ++p;
    }
    return p;
  }
  // Appends the run up to p to out and moves the cursor there; the run
  // holds no line feed.
  void TakeRun(const char* p, std::string& out) {
    out.append(m_cur, p);
    m_lineStart = 0;
    m_cur = p;
  }
  // The line feed and the escape character: bytes that always need a
  // closer look.
  CCharSet LineFeedAndEscape() const {
    CCharSet s("\n");
    if (m_escape) s.Add(m_escape);
    return s;
  }
  // Points cursor and end at text, cut at its first NUL.
  void SetText(std::string_view text);

  const char* m_cur = nullptr;
  const char* m_end = nullptr;
  int m_line = 1;
  int m_lineStart = 1;   // non-zero at the start of a line
  ScriptCharset m_charset = ShiftJis;
  bool m_inserting = false;

  CCharSet m_single;
  CCharSet m_markers;
  CCharSet m_openers;
  CCharSet m_blankStart{"\t\r"};   // tab, CR and the first byte of every comment
  std::vector<std::pair<char, char>> m_brackets;
  std::vector<std::string> m_lineComments;
  std::vector<std::pair<std::string, std::string>> m_blockComments;
  char m_escape = 0;   // 0: none (a NUL ends the text)
  bool m_lineTags = false;
  bool m_plainTags = true;
  std::string m_text;   // the text run being collected
  // The tags being parsed (nested through insertions): their parameters
  // and the buffers of the tokens not verbatim in the text.
  std::vector<ParameterView> m_tagParams;
  struct STagSets {
    CCharSet word, key, quote;          // ends of names and values, keys, quoted values
    CAsciiTable wordStop, keyStop, quoteStop;
  };
  STagSets m_tagSets;                  // for tags closed by m_tagSetsClose
  char m_tagSetsClose = 0;
  bool m_tagSetsValid = false;         // false once the escape or comments change
  std::deque<std::string> m_scratch;   // a deque: the views stay put
  std::size_t m_scratchUsed = 0;
  std::deque<std::string> m_positions; // "0", "1", ...: names of positional parameters
};

} // namespace orvanta
