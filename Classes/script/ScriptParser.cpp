/*
 * Parses tag-language text by moving a cursor over a borrowed buffer and calling virtual hooks as
 * constructs are found. Parse picks among single-character blocks, bracketed tags (ParsePlainTag
 * first, then the general reader in ParseTag), line tags, text runs and blank lines. m_lineStart
 * counts the line feeds passed since the last other byte, so it is non-zero exactly at a line
 * start; Advance and TakeRun keep it. Tag parameters are views into the source or into scratch
 * buffers, stacked in m_tagParams by nesting level and cut back when each tag ends. ParseInserted
 * runs the same loop over other text and then restores the cursor.
 */
#include "script/ScriptParser.h"

#include <algorithm>
#include <cstring>

namespace orvanta {

CScriptParser::CScriptParser() = default;

void CScriptParser::SetText(std::string_view text) {
  m_cur = text.data();
  m_end = m_cur + text.size();
  // Bytes after the first NUL are never parsed.
  if (const void* nul = std::memchr(m_cur, 0, text.size())) m_end = static_cast<const char*>(nul);
}

void CScriptParser::Init(std::string_view text, ScriptCharset cs) {
  SetText(text);
  m_line = 1;
  m_lineStart = 1;
  m_charset = cs;
}

void CScriptParser::SetSingleCharBlocks(std::string_view chars) { m_single = CCharSet(chars); }
void CScriptParser::SetLineStartMarkers(std::string_view chars) { m_markers = CCharSet(chars); }
void CScriptParser::AddLineStartMarker(char c) { m_markers.Add(c); }

void CScriptParser::AddBracket(char open, char close) {
  m_brackets.emplace_back(open, close);
  // Openers are kept as a set so Parse can spot a tag start with one lookup; if an opener is added
  // twice, ParseTag uses its first closer.
  m_openers.Add(open);
}

void CScriptParser::AddLineComment(std::string prefix) {
  if (prefix.empty()) return;
  // Only the first byte is marked; SkipComment then checks the whole prefix, so a lone byte such
  // as '/' that begins no comment stays ordinary.
  m_blankStart.Add(prefix[0]);
  // The cached tag stop tables include m_blankStart and must be rebuilt.
  m_tagSetsValid = false;
  m_lineComments.push_back(std::move(prefix));
}

void CScriptParser::AddBlockComment(std::string open, std::string close) {
  if (open.empty()) return;
  m_blankStart.Add(open[0]);
  m_tagSetsValid = false;
  m_blockComments.emplace_back(std::move(open), std::move(close));
}

void CScriptParser::OnSingleCharBlock(char) {}
void CScriptParser::OnLineTag(char, std::string, std::vector<std::string>) {}
void CScriptParser::OnTag(char, char, std::string, Parameters) {}
void CScriptParser::OnTagViews(char open, char close, std::string_view name,
                               std::span<const ParameterView> params) {
  Parameters list;
  // The views arrive already sorted and unique, so filling the list by index keeps that order.
  list.Resize(params.size());
  for (std::size_t i = 0; i < params.size(); ++i) {
    auto& [key, value] = list.At(i);
    key.assign(params[i].first);
    value.assign(params[i].second);
  }
  OnTag(open, close, std::string(name), std::move(list));
}
void CScriptParser::OnTextLineStart() {}
void CScriptParser::OnText(std::string_view) {}
void CScriptParser::OnTextLineEnd(std::string_view) {}
void CScriptParser::OnBlankLine() {}

void CScriptParser::Parse() {
  while (m_cur < m_end) {
    // Comments step m_cur directly and leave m_lineStart as it was, so a line holding only a
    // comment still reports OnBlankLine at its line feed.
    if (m_blankStart.Has(*m_cur)) {
      SkipBlanks(false, false);
      if (m_cur >= m_end) break;
    }
    char c = *m_cur;
    if (m_single.Has(c)) {
      OnSingleCharBlock(c);
      Advance();
    } else if (m_openers.Has(c)) {
      Advance();
      ParseTag(c);
    } else if (c != '\n') {
      // An escape at a line start never opens a line tag; ParseText then takes the next character
      // literally.
      bool head = c != m_escape && m_lineStart != 0;
      if (head && m_markers.Has(c)) {
        Advance();
        ParseLineTag(c);
      } else if (head && m_lineTags &&
                 (c == '&' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
        // With line tags on, a line beginning with a letter or '&' is read as a tag with marker 0;
        // any other byte begins text.
        ParseLineTag(0);
      } else {
        ParseText();
      }
    } else {
      if (m_lineStart != 0) OnBlankLine();
      Advance();
    }
  }
}

bool CScriptParser::SkipComment() {
  for (const std::string& prefix : m_lineComments) {
    if (!StartsWith(prefix)) continue;
    m_cur += prefix.size();
    while (m_cur < m_end && *m_cur != '\n') m_cur += CharLength(m_cur, m_end, m_charset);
    return true;
  }
  // Line comments are tried before block comments, each in the order added; the first prefix that
  // matches wins.
  for (const auto& [open, close] : m_blockComments) {
    if (!StartsWith(open)) continue;
    m_cur += open.size();
    while (m_cur < m_end) {
      // An empty closer never matches, so such a comment, like an unclosed one, runs to the end of
      // the text.
      if (!close.empty() && StartsWith(close)) {
        m_cur += close.size();
        break;
      }
      // Line feeds inside the comment are counted here because the loop does not go through
      // Advance.
      if (*m_cur == '\n') {
        ++m_line;
        ++m_lineStart;
      }
      m_cur += CharLength(m_cur, m_end, m_charset);
    }
    return true;
  }
  return false;
}

bool CScriptParser::SkipBlanks(bool spaces, bool lineFeeds) {
  bool skipped = false;
  while (m_cur < m_end) {
    char c = *m_cur;
    // Tabs and carriage returns leave m_lineStart alone, so they do not end a line start; spaces
    // go through Advance, which does.
    if (c == '\t' || c == '\r')
      ++m_cur;
    else if ((c == ' ' && spaces) || (c == '\n' && lineFeeds))
      Advance();
    else if (!m_blankStart.Has(c) || !SkipComment())
      break;
    skipped = true;
  }
  return skipped;
}

void CScriptParser::TakeEscaped(std::string& out) {
  Advance();
  if (m_cur >= m_end) return;
  // An escape before CR LF takes only the line feed, which TakeChar counts through Advance, so the
  // escaped line break joins the output as "\n".
  if (*m_cur == '\r' && m_end - m_cur > 1 && m_cur[1] == '\n') ++m_cur;
  TakeChar(out);
}

const char* CScriptParser::ScanPlain(const CCharSet& stop, const char*& last) const {
  const char* p = m_cur;
  last = p;
  while (p < m_end) {
    // Only ASCII bytes are tested against stop; multi-byte characters are skipped whole, so a
    // trail byte that equals a stop byte cannot end the run.
    if (static_cast<unsigned char>(*p) < 0x80) {
      if (stop.Has(*p)) break;
      last = p++;
    } else {
      last = p;
      p += CharLength(p, m_end, m_charset);
    }
  }
  return p;
}

// The readers take runs of ordinary characters at once; only the bytes
// that may end a run, start a blank or escape are looked at one by one.

void CScriptParser::ReadRaw(const CCharSet& delims, std::string& out) {
  // A line feed not in delims is taken by TakeChar and counted, so a raw read can run across
  // lines.
  const CCharSet stop = delims | LineFeedAndEscape();
  while (m_cur < m_end) {
    if (const char* p = ScanRun(stop); p != m_cur) {
      TakeRun(p, out);
      continue;
    }
    char c = *m_cur;
    if (delims.Has(c)) return;
    if (c == m_escape)
      TakeEscaped(out);
    else
      TakeChar(out);
  }
}

void CScriptParser::ReadToken(const CCharSet& delims, std::string& out) {
  const CCharSet stop = delims | m_blankStart | LineFeedAndEscape();
  while (m_cur < m_end) {
    if (const char* p = ScanRun(stop); p != m_cur) {
      TakeRun(p, out);
      continue;
    }
    // A tab, carriage return or comment ends the token after SkipBlanks has stepped over it.
    if (SkipBlanks(false, false)) return;
    char c = *m_cur;
    if (delims.Has(c)) return;
    if (c == m_escape)
      TakeEscaped(out);
    else
      TakeChar(out);
  }
}

void CScriptParser::ParseText() {
  if (m_lineStart != 0) OnTextLineStart();
  m_text.clear();
  // Kept so OnTextLineEnd can get every byte of the final character, even a multi-byte one.
  std::size_t last = 0; // where the last character collected begins
  const CCharSet stop = m_blankStart | m_single | m_openers | LineFeedAndEscape();
  const char* runLast;
  while (m_cur < m_end) {
    if (const char* p = ScanPlain(stop, runLast); p != m_cur) {
      // The offset in m_text of the run's last character: with m_text "ab" and run "cde", runLast
      // is two bytes past the cursor, so last is 2 + 2 = 4, the 'e'.
      last = m_text.size() + static_cast<std::size_t>(runLast - m_cur);
      TakeRun(p, m_text);
      continue;
    }
    // Tabs and comments inside text are dropped, not collected.
    if (SkipBlanks(false, false)) continue;
    char c = *m_cur;
    // Before a tag or single-character block the run gets OnText only, without OnTextLineEnd;
    // Parse handles the byte next.
    if (m_single.Has(c) || m_openers.Has(c)) break;
    if (c == '\n') {
      // Insertions made by the hooks may reuse m_text.
      std::string lastChar(m_text, last);
      OnText(m_text);
      OnTextLineEnd(lastChar);
      Advance();
      return;
    }
    // For an escape, last points where the escaped character will be appended, since the escape
    // itself is not collected.
    last = m_text.size();
    if (c == m_escape)
      TakeEscaped(m_text);
    else
      TakeChar(m_text);
  }
  OnText(m_text);
}

std::string_view CScriptParser::ReadView(const CCharSet& delims, const CAsciiTable& stop, bool raw) {
  const char* start = m_cur;
  const char* p = ScanRun(stop);
  // A token also ends at a tab, carriage return or comment, which the
  // slow reader steps over; a raw run collects them.
  if (p >= m_end || (delims.Has(*p) && (raw || !m_blankStart.Has(*p)))) {
    // Fast path: the token lies verbatim in the source, so the view points there and nothing is
    // copied; m_lineStart is cleared only if bytes were consumed, as TakeRun does.
    if (p != m_cur) {
      m_lineStart = 0;
      m_cur = p;
    }
    return {start, static_cast<std::size_t>(p - start)};
  }
  // Slow path: the run so far is copied into a scratch buffer and the general reader finishes it
  // there.
  std::string& out = Scratch();
  if (p != m_cur) TakeRun(p, out);
  if (raw)
    ReadRaw(delims, out);
  else
    ReadToken(delims, out);
  return out;
}

std::string& CScriptParser::Scratch() {
  // Buffers below m_scratchUsed belong to tags still open; one above it is cleared and handed out
  // again, so storage is reused from tag to tag.
  if (m_scratchUsed == m_scratch.size()) m_scratch.emplace_back();
  std::string& s = m_scratch[m_scratchUsed++];
  s.clear();
  return s;
}

namespace {
// Byte-wise order of keys, the first bytes compared inline.
bool KeyLess(std::string_view a, std::string_view b) {
  if (!a.empty() && !b.empty() && a[0] != b[0])
    return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
  // Same order as the full comparison, which std::char_traits<char> makes on unsigned bytes.
  return a < b;
}
} // namespace

void CScriptParser::SetParameter(std::size_t first, std::string_view key, std::string_view value) {
  // Keeps the parameters from first sorted by key with no duplicates; appending covers keys that
  // sort after the last one.
  if (m_tagParams.size() == first || KeyLess(m_tagParams.back().first, key))
    return void(m_tagParams.emplace_back(key, value)); // the usual order
  auto begin = m_tagParams.begin() + static_cast<std::ptrdiff_t>(first);
  auto it = m_tagParams.end();
  while (it != begin && KeyLess(key, it[-1].first)) --it;
  if (it != begin && it[-1].first == key)
    it[-1].second = value;
  else
    m_tagParams.emplace(it, key, value);
}

std::string_view CScriptParser::PositionName(int position) {
  auto n = static_cast<std::size_t>(position);
  while (m_positions.size() <= n) m_positions.push_back(std::to_string(m_positions.size()));
  return m_positions[n];
}

void CScriptParser::ParseTag(char open) {
  char close = 0;
  for (const auto& [o, c] : m_brackets)
    if (o == open) {
      close = c;
      break;
    }
  // The sets depend on the closer, the escape and the comments, so they are rebuilt only when one
  // of these changed.
  if (!m_tagSetsValid || m_tagSetsClose != close) {
    // The arrays have no terminating NUL; the sizes come from sizeof.
    char nameEnd[] = {' ', '\n', close};
    char keyEnd[] = {' ', '\n', '=', close};
    STagSets& t = m_tagSets;
    t.word = CCharSet(std::string_view(nameEnd, sizeof nameEnd));
    t.key = CCharSet(std::string_view(keyEnd, sizeof keyEnd));
    t.quote = CCharSet("\"");
    // The stop tables add the bytes the slow readers must inspect, so a fast scan halts wherever
    // ReadView needs to look closer.
    t.wordStop = CAsciiTable(t.word | m_blankStart | LineFeedAndEscape());
    t.keyStop = CAsciiTable(t.key | m_blankStart | LineFeedAndEscape());
    t.quoteStop = CAsciiTable(t.quote | LineFeedAndEscape());
    m_tagSetsClose = close;
    m_tagSetsValid = true;
  }
  const STagSets& sets = m_tagSets;
  // SkipBlanks, called only where there is more than spaces to skip.
  auto skipBlanks = [&](bool lineFeeds) {
    // Spaces are stepped over here, clearing m_lineStart as Advance would; SkipBlanks is called
    // only for a line feed or a blank-start byte.
    while (m_cur < m_end && *m_cur == ' ') {
      m_lineStart = 0;
      ++m_cur;
    }
    if (m_cur < m_end && (*m_cur == '\n' || m_blankStart.Has(*m_cur))) SkipBlanks(true, lineFeeds);
  };

  // The parameters and buffers of this tag sit above those of the tags
  // it is nested in, and are dropped when it ends.
  struct Frame {
    CScriptParser& p;
    // Sizes are taken at entry and restored on every return, so a tag parsed from a hook through
    // ParseInserted leaves its parent's parameters and buffers as they were.
    std::size_t params = p.m_tagParams.size(), scratch = p.m_scratchUsed;
    ~Frame() {
      p.m_tagParams.resize(params);
      p.m_scratchUsed = scratch;
    }
  } frame{*this};
  const std::size_t first = frame.params;
  // On failure ParsePlainTag has moved nothing and removed its parameters, so the general reader
  // starts from the same byte.
  if (m_plainTags && ParsePlainTag(open, close, first)) return;

  skipBlanks(false);
  std::string_view name = ReadTokenView(sets.word, sets.wordStop);
  // End of text inside the name drops the tag without a hook.
  if (m_cur >= m_end) return;
  auto emit = [&] {
    Advance(); // the closing character
    // An empty name, as in "[]", consumes the tag but calls no hook.
    if (!name.empty())
      OnTagViews(open, close, name,
                 std::span<const ParameterView>(m_tagParams).subspan(first));
  };
  if (*m_cur == close) return emit();

  skipBlanks(true);
  int position = 0;
  // A key with no '=' is positional: in "[jump a b]", a becomes parameter "0" and b, read just
  // before the closer, becomes "1".
  while (m_cur < m_end) {
    std::string_view key = ReadTokenView(sets.key, sets.keyStop);
    if (m_cur >= m_end) break;
    if (*m_cur == close) {
      if (!key.empty()) SetParameter(first, PositionName(position), key);
      return emit();
    }
    // Blanks may stand around '=', as in key = value.
    if (*m_cur != '=') skipBlanks(true);
    if (m_cur < m_end && *m_cur == '=') {
      Advance();
      skipBlanks(true);
      std::string_view value;
      if (m_cur < m_end && *m_cur == '"') {
        Advance();
        // A quoted value is read raw up to the next quote, so it may hold spaces, comments and
        // line feeds.
        value = ReadRawView(sets.quote, sets.quoteStop);
        // An unclosed quote reads to the end of the text, and the loop then ends, dropping the
        // tag.
        Advance(); // the closing quote, if any
      } else {
        value = ReadTokenView(sets.word, sets.wordStop);
        if (m_cur < m_end && *m_cur == close) {
          if (!key.empty()) SetParameter(first, key, value);
          return emit();
        }
      }
      // A pair with an empty key, as in =x, is read and dropped.
      if (!key.empty()) SetParameter(first, key, value);
      skipBlanks(true);
    } else {
      SetParameter(first, PositionName(position++), key);
    }
  }
  // Cut off by the end of the text: the tag is dropped.
}

// Scans with a local pointer and commits to m_cur only on success. For example [bg storage="a b"
// time=500] is read here, while [wait 100] is refused because 100 is not followed by '=', and the
// general reader then makes it positional.
bool CScriptParser::ParsePlainTag(char open, char close, std::size_t first) {
  const STagSets& sets = m_tagSets;
  const char* p = m_cur;
  // The run from p up to a byte of stop; p moves to its end.
  auto scan = [&](const CAsciiTable& stop) {
    const char* from = p;
    p = ScanRunFrom(p, stop);
    return std::string_view(from, static_cast<std::size_t>(p - from));
  };
  std::string_view name = scan(sets.wordStop);
  bool plain = !name.empty();
  while (plain && p < m_end && *p == ' ') {
    while (p < m_end && *p == ' ') ++p;
    // Spaces before the closer are allowed.
    if (p < m_end && *p == close) break;
    std::string_view key = scan(sets.keyStop);
    // The key must be followed directly by '=', with no space.
    plain = !key.empty() && p < m_end && *p == '=';
    if (!plain) break;
    std::string_view value;
    if (++p < m_end && *p == '"') {
      ++p;
      value = scan(sets.quoteStop);
      // The quote stop table holds the line feed and escape, so a quoted value containing either
      // ends the scan short of its quote and is refused.
      plain = p < m_end && *p == '"';
      if (plain) ++p;
    } else {
      value = scan(sets.wordStop);
      plain = !value.empty();
    }
    if (plain) SetParameter(first, key, value);
  }
  // Also refuses a name followed by anything but a space or the closer.
  if (!plain || p >= m_end || *p != close) {
    m_tagParams.resize(first);
    return false;
  }
  m_lineStart = 0;
  m_cur = p;
  Advance(); // the closing character
  OnTagViews(open, close, name, std::span<const ParameterView>(m_tagParams).subspan(first));
  return true;
}

void CScriptParser::ParseLineTag(char marker) {
  static constexpr CCharSet nameDelims(" \n");
  static constexpr CCharSet argDelims(",\r\n");
  std::string name;
  std::vector<std::string> args;
  // The spaces after the marker are skipped before the name.
  SkipBlanks(true, false);
  ReadToken(nameDelims, name);
  // With nothing but spaces after the name, the argument reader starts at the line feed and yields
  // one empty argument.
  if (m_cur < m_end && *m_cur != '\n') {
    SkipBlanks(true, false);
    for (;;) {
      // Arguments are split at commas and read raw, so the escape makes a literal comma: @jump a,b
      // gives name jump and arguments a and b.
      ReadRaw(argDelims, args.emplace_back());
      if (m_cur >= m_end) break;
      if (*m_cur == ',') {
        Advance();
        continue;
      }
      // A CR LF pair ends the line like a line feed alone.
      if (*m_cur == '\r') {
        // The carriage return is stepped over either way; a following line feed is left for the
        // step below.
        ++m_cur;
        if (m_cur >= m_end || *m_cur != '\n') break;
      }
      break;
    }
  }
  // The line feed that ends the line is passed only after the tag is
  // handed on, so that its block and messages carry the tag's own line.
  const char* lineEnd = m_cur < m_end && *m_cur == '\n' ? m_cur : nullptr;
  if (!name.empty()) OnLineTag(marker, std::move(name), std::move(args));
  // Steps over the line feed only if the cursor still stands on it after the hook.
  if (lineEnd && m_cur == lineEnd) Advance();
}

void CScriptParser::ParseInserted(std::string_view text) {
  // An insertion requested from inside another one is ignored.
  if (m_inserting) return;
  // Only cursor, end and line-start state are saved; m_line is shared, so line feeds in the
  // inserted text add to the count, and m_text is reused, which is why ParseText copies what it
  // still needs before its hooks.
  const char* cur = m_cur;
  const char* end = m_end;
  int lineStart = m_lineStart;
  m_inserting = true;
  SetText(text);
  // The inserted text begins at a line start, so line tags and blank lines are found in it.
  m_lineStart = 1;
  Parse();
  m_cur = cur;
  m_end = end;
  m_lineStart = lineStart;
  m_inserting = false;
}

} // namespace orvanta
