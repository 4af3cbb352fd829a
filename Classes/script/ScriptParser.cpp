#include "script/ScriptParser.h"

#include <cstring>

namespace orvanta {

CScriptParser::CScriptParser() = default;

void CScriptParser::SetText(std::string_view text) {
  m_cur = text.data();
  m_end = m_cur + text.size();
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
  m_openers.Add(open);
}

void CScriptParser::AddLineComment(std::string prefix) {
  if (prefix.empty()) return;
  m_blankStart.Add(prefix[0]);
  m_lineComments.push_back(std::move(prefix));
}

void CScriptParser::AddBlockComment(std::string open, std::string close) {
  if (open.empty()) return;
  m_blankStart.Add(open[0]);
  m_blockComments.emplace_back(std::move(open), std::move(close));
}

void CScriptParser::OnSingleCharBlock(char) {}
void CScriptParser::OnLineTag(char, std::string, std::vector<std::string>) {}
void CScriptParser::OnTag(char, char, std::string, Parameters) {}
void CScriptParser::OnTextLineStart() {}
void CScriptParser::OnText(std::string_view) {}
void CScriptParser::OnTextLineEnd(std::string_view) {}
void CScriptParser::OnBlankLine() {}

void CScriptParser::Parse() {
  while (m_cur < m_end) {
    SkipBlanks(false, false);
    if (m_cur >= m_end) break;
    char c = *m_cur;
    if (m_single.Has(c)) {
      OnSingleCharBlock(c);
      Advance();
    } else if (m_openers.Has(c)) {
      Advance();
      ParseTag(c);
    } else if (c != '\n') {
      bool head = c != m_escape && m_lineStart != 0;
      if (head && m_markers.Has(c)) {
        Advance();
        ParseLineTag(c);
      } else if (head && m_lineTags &&
                 (c == '&' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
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
  for (const auto& [open, close] : m_blockComments) {
    if (!StartsWith(open)) continue;
    m_cur += open.size();
    while (m_cur < m_end) {
      if (!close.empty() && StartsWith(close)) {
        m_cur += close.size();
        break;
      }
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
  if (*m_cur == '\r' && m_end - m_cur > 1 && m_cur[1] == '\n') ++m_cur;
  TakeChar(out);
}

const char* CScriptParser::ScanPlain(const CCharSet& stop, const char*& last) const {
  const char* p = m_cur;
  last = p;
  while (p < m_end) {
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
  const CCharSet stop = delims | LineFeedAndEscape();
  const char* last;
  while (m_cur < m_end) {
    if (const char* p = ScanPlain(stop, last); p != m_cur) {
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
  const char* last;
  while (m_cur < m_end) {
    if (const char* p = ScanPlain(stop, last); p != m_cur) {
      TakeRun(p, out);
      continue;
    }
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
  std::size_t last = 0; // where the last character collected begins
  const CCharSet stop = m_blankStart | m_single | m_openers | LineFeedAndEscape();
  const char* runLast;
  while (m_cur < m_end) {
    if (const char* p = ScanPlain(stop, runLast); p != m_cur) {
      last = m_text.size() + static_cast<std::size_t>(runLast - m_cur);
      TakeRun(p, m_text);
      continue;
    }
    if (SkipBlanks(false, false)) continue;
    char c = *m_cur;
    if (m_single.Has(c) || m_openers.Has(c)) break;
    if (c == '\n') {
      // Insertions made by the hooks may reuse m_text.
      std::string lastChar(m_text, last);
      OnText(m_text);
      OnTextLineEnd(lastChar);
      Advance();
      return;
    }
    last = m_text.size();
    if (c == m_escape)
      TakeEscaped(m_text);
    else
      TakeChar(m_text);
  }
  OnText(m_text);
}

void CScriptParser::ParseTag(char open) {
  char close = 0;
  for (const auto& [o, c] : m_brackets)
    if (o == open) {
      close = c;
      break;
    }
  char nameEnd[] = {' ', '\n', close};
  char keyEnd[] = {' ', '\n', '=', close};
  const CCharSet wordDelims(std::string_view(nameEnd, sizeof nameEnd));
  const CCharSet keyDelims(std::string_view(keyEnd, sizeof keyEnd));
  static constexpr CCharSet quote("\"");

  std::string name;
  SkipBlanks(true, false);
  ReadToken(wordDelims, name);
  if (m_cur >= m_end) return;
  Parameters params;
  auto emit = [&] {
    Advance(); // the closing character
    if (!name.empty()) OnTag(open, close, std::move(name), std::move(params));
  };
  if (*m_cur == close) return emit();

  SkipBlanks(true, true);
  int position = 0;
  while (m_cur < m_end) {
    std::string key;
    ReadToken(keyDelims, key);
    if (m_cur >= m_end) break;
    if (*m_cur == close) {
      if (!key.empty()) params[std::to_string(position)] = std::move(key);
      return emit();
    }
    if (*m_cur != '=') SkipBlanks(true, true);
    if (m_cur < m_end && *m_cur == '=') {
      Advance();
      SkipBlanks(true, true);
      std::string value;
      if (m_cur < m_end && *m_cur == '"') {
        Advance();
        ReadRaw(quote, value);
        Advance(); // the closing quote, if any
      } else {
        ReadToken(wordDelims, value);
        if (m_cur < m_end && *m_cur == close) {
          if (!key.empty()) params[std::move(key)] = std::move(value);
          return emit();
        }
      }
      if (!key.empty()) params[std::move(key)] = std::move(value);
      SkipBlanks(true, true);
    } else {
      params[std::to_string(position++)] = std::move(key);
    }
  }
  // Cut off by the end of the text: the tag is dropped.
}

void CScriptParser::ParseLineTag(char marker) {
  static constexpr CCharSet nameDelims(" \n");
  static constexpr CCharSet argDelims(",\r\n");
  std::string name;
  std::vector<std::string> args;
  SkipBlanks(true, false);
  ReadToken(nameDelims, name);
  if (m_cur < m_end && *m_cur != '\n') {
    SkipBlanks(true, false);
    for (;;) {
      ReadRaw(argDelims, args.emplace_back());
      if (m_cur >= m_end) break;
      if (*m_cur == ',') {
        Advance();
        continue;
      }
      // A CR LF pair ends the line like a line feed alone.
      if (*m_cur == '\r') {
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
  if (lineEnd && m_cur == lineEnd) Advance();
}

void CScriptParser::ParseInserted(std::string_view text) {
  if (m_inserting) return;
  const char* cur = m_cur;
  const char* end = m_end;
  int lineStart = m_lineStart;
  m_inserting = true;
  SetText(text);
  m_lineStart = 1;
  Parse();
  m_cur = cur;
  m_end = end;
  m_lineStart = lineStart;
  m_inserting = false;
}

} // namespace orvanta
