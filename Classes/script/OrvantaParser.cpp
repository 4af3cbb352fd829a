#include "script/OrvantaParser.h"

#include "file/PackFile.h"
#include "util/LocalText.h"

#include <algorithm>
#include <cstring>

namespace orvanta {

COrvantaParser::COrvantaParser() : COrvantaParser(LoadTagIni()) {}

COrvantaParser::COrvantaParser(std::shared_ptr<const CIni> tagIni)
    : m_script(std::make_unique<CScript>()), m_tagIni(std::move(tagIni)) {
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
  // A nonzero result from either opening or reading counts as failure and leaves the parser with
  // no tag.ini.
  if (file.Open("tag.ini") || ReadAll(file, text)) return nullptr;
  auto ini = std::make_shared<CIni>(ShiftJis);
  ini->Parse(text);
  return ini;
}

void COrvantaParser::Init(std::string_view text, ScriptCharset cs) {
  m_script = std::make_unique<CScript>();
  m_script->ViewSource(text);
  CScriptParser::Init(text, cs);
  Reserve(text);
}

void COrvantaParser::Load(std::string text, ScriptCharset cs) {
  m_script = std::make_unique<CScript>();
  m_script->KeepSource(std::move(text));
  // The text is moved into the script before the base parser starts, so the parser's pointers go
  // into the kept copy and not into the moved-from argument.
  CScriptParser::Init(m_script->Source(), cs);
  Reserve(m_script->Source());
}

// Every line, tag and click wait makes at most a block or two; what is
// reserved but never written costs no memory.
void COrvantaParser::Reserve(std::string_view text) {
  // Sixteen bytes at a time: a comparison gives 0xFF in the lanes that
  // match, whose subtraction counts them in byte lanes for 255 rounds.
  using Bytes = unsigned char __attribute__((vector_size(16)));
  auto total = [](Bytes v) {
    std::size_t n = 0;
    for (int i = 0; i < 16; ++i) n += v[i];
    return n;
  };
  std::size_t lines = 1, tags = 0, values = 0, at = 0;
  while (text.size() - at >= 16) {
    Bytes nl = {}, tg = {}, eq = {};
    for (int round = 0; round < 255 && text.size() - at >= 16; ++round, at += 16) {
      Bytes v;
      std::memcpy(&v, text.data() + at, 16);
      nl -= reinterpret_cast<Bytes>(v == '\n');
      tg -= reinterpret_cast<Bytes>((v == '[') | (v == '@'));
      eq -= reinterpret_cast<Bytes>(v == '=');
    }
    lines += total(nl);
    tags += total(tg);
    values += total(eq);
  }
  for (char c : text.substr(at)) {
    lines += c == '\n';
    tags += c == '[' || c == '@';
    values += c == '=';
  }
  m_script->Reserve(lines + 2 * tags, lines + values);
}

void COrvantaParser::Parse() {
  // A nested Parse from an insertion only parses; only the outermost call reports the structures
  // left open.
  if (m_parsing) return CScriptParser::Parse();
  m_parsing = true;
  CScriptParser::Parse();
  m_parsing = false;
  ReportOpenControls();
}

std::vector<CScriptBlock> COrvantaParser::GetBlocks() const {
  std::vector<CScriptBlock> blocks(m_script->size());
  for (std::size_t i = 0; i < blocks.size(); ++i) m_script->Materialise(i, blocks[i]);
  return blocks;
}

const std::string& COrvantaParser::Local(std::string_view utf8) const {
  return LocalText(utf8, GetCharset());
}

void COrvantaParser::AddMessage(int line, std::string_view message) {
  std::string s = "(";
  s += std::to_string(line);
  s += "): ";
  s += message;
  m_messages.push_back(std::move(s));
}

void COrvantaParser::OnSingleCharBlock(char c) {
  m_script->AddBlock(std::string_view(&c, 1), CParameterList(), GetLine());
}

void COrvantaParser::OnLineTag(char marker, std::string name, std::vector<std::string> args) {
  if (marker == '*')
    m_script->Labels()[std::move(name)] = Size();
  else
    ExpandLineTag(std::move(name), std::move(args));
}

void COrvantaParser::OnTag(char, char, std::string name, Parameters params) {
  if (!name.empty() && name[0] == '&') return OnDirective(name, params);
  if (CompileControl(name)) return;
  // The raw text up to [/lua] goes into the parameters before the block is added. If the close tag
  // never comes, the cursor ends at the end of the text and no script parameter is set.
  if (name == "lua") CaptureLua(params);
  m_script->AddBlock(name, params, GetLine(), m_tagStart, Cursor());
}

// Directives and lua go through OnTag; the other tags are kept without
// building a list.
void COrvantaParser::OnTagViews(char open, char close, std::string_view name,
                                std::span<const ParameterView> params) {
  if (name[0] == '&' || name == "lua") return CScriptParser::OnTagViews(open, close, name, params);
  if (CompileControl(name)) return;
  m_script->AddBlock(name, params, GetLine(), m_tagStart, Cursor());
}

void COrvantaParser::ParseTag(char open) {
  // Recorded before the base parse, so the block added from the callback spans from here to the
  // cursor.
  m_tagStart = Cursor();
  CScriptParser::ParseTag(open);
}

void COrvantaParser::ParseLineTag(char marker) {
  m_tagStart = Cursor();
  CScriptParser::ParseLineTag(marker);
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
  // When the text is all spaces, find_first_not_of gives npos, which becomes the whole length, so
  // everything is stripped and no block is made.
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
  m_script->AddBlock("print", "data", text, GetLine(), m_runStart, Cursor());
}

} // namespace orvanta
