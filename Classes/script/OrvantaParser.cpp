#include "script/OrvantaParser.h"

#include "file/PackFile.h"
#include "util/LocalText.h"

#include <algorithm>

namespace orvanta {

COrvantaParser::COrvantaParser() : COrvantaParser(LoadTagIni()) {}

COrvantaParser::COrvantaParser(std::shared_ptr<const CIni> tagIni) : m_tagIni(std::move(tagIni)) {
  SetSingleCharBlocks("@");
  SetLineStartMarkers("*");
  AddBracket('[', ']');
  AddLineComment("//");
  AddLineComment(";");
  AddBlockComment("/*", "*/");
  SetEscape('\\');
  SetLineTags(true);
}

std::shared_ptr<const CIni> COrvantaParser::LoadTagIni() {
  COrvantaPackFile file;
  std::string text;
  if (file.Open("tag.ini") || ReadAll(file, text)) return nullptr;
  auto ini = std::make_shared<CIni>(ShiftJis);
  ini->Parse(text);
  return ini;
}

const std::string& COrvantaParser::Local(std::string_view utf8) const {
  return LocalText(utf8, GetCharset());
}

void COrvantaParser::AddMessage(std::string_view message) {
  std::string s = "(";
  s += std::to_string(GetLine());
  s += "): ";
  s += message;
  m_messages.push_back(std::move(s));
}

void COrvantaParser::OnSingleCharBlock(char c) {
  m_blocks.emplace_back(std::string(1, c), GetLine());
}

void COrvantaParser::OnLineTag(char marker, std::string name, std::vector<std::string> args) {
  if (marker == '*')
    m_labels[std::move(name)] = Size();
  else
    ExpandLineTag(std::move(name), std::move(args));
}

void COrvantaParser::OnTag(char, char, std::string name, Parameters params) {
  if (!name.empty() && name[0] == '&') return OnDirective(name, params);
  if (CompileControl(name)) return;
  if (name == "lua") CaptureLua(params);
  m_blocks.emplace_back(std::move(name), std::move(params), GetLine());
}

void COrvantaParser::CaptureLua(Parameters& params) {
  static constexpr std::string_view close = "[/lua]";
  const char* start = Cursor();
  while (!AtEnd()) {
    if (StartsWith(close)) {
      params["script"].assign(start, Cursor());
      for (std::size_t i = 0; i < close.size(); ++i) Advance();
      return;
    }
    AdvanceChar();
  }
}

void COrvantaParser::ParseText() {
  // An insertion at the line head parses text runs of its own.
  const char* outer = m_runStart;
  m_runStart = Cursor();
  CScriptParser::ParseText();
  m_runStart = outer;
}

void COrvantaParser::OnText(std::string_view text) {
  std::size_t spaces = std::min(text.find_first_not_of(' '), text.size());
  if (spaces > 0) {
    // Leading spaces are indentation, but an escaped space after them is
    // kept: "   \ abc" gives " abc".
    const char* p = m_runStart;
    std::size_t plain = 0;
    while (p < End() && *p == ' ') ++p, ++plain;
    if (End() - p >= 2 && p[0] == Escape() && p[1] == ' ')
      text.remove_prefix(std::min(plain, spaces));
    else
      text.remove_prefix(spaces);
  }
  if (text.empty()) return;
  m_blocks.emplace_back("print", "data", std::string(text), GetLine());
}

} // namespace orvanta
