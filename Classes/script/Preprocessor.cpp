// &-directives, line tags and the texts inserted around text lines.
#include "script/OrvantaParser.h"

namespace orvanta {

namespace {
const std::string* Find(const CScriptParser::Parameters& params, const char* key) {
  auto it = params.find(key);
  return it == params.end() ? nullptr : &it->second;
}
} // namespace

void COrvantaParser::OnDirective(const std::string& name, const Parameters& params) {
  if (name == "&linetag") {
    const std::string* allow = Find(params, "allow");
    const std::string* prefix = Find(params, "prefix");
    // allow counts as on only when it is present and its Atoi is nonzero.
    bool on = allow && Atoi(*allow) != 0;
    // With a non-empty prefix, only its first byte becomes an extra line-start marker and line
    // tags are switched off. Otherwise the markers are reset to "*" and line tags follow allow.
    if (on && prefix && !prefix->empty()) {
      AddLineStartMarker((*prefix)[0]);
      SetLineTags(false);
    } else {
      SetLineStartMarkers("*");
      SetLineTags(on);
    }
  } else if (name == "&autoinsert") {
    const std::string* target = Find(params, "target");
    const std::string* command = Find(params, "command");
    std::string* text = nullptr;
    if (target && *target == "blankline")
      text = &m_blankLineText;
    else if (target && *target == "linehead")
      text = &m_lineHeadText;
    else if (target && *target == "lineend")
      text = &m_lineEndText;
    // A missing command clears the chosen text; an unknown or missing target changes nothing.
    if (text) *text = command ? *command : std::string();
  } else if (name == "&scpsupport") {
    const std::string* mode = Find(params, "mode");
    // With no parameters at all, or with mode=init, every per-character text is removed.
    if (params.empty() || (mode && *mode == "init")) {
      m_lineEndByChar.clear();
    } else if (mode && (*mode == "add" || *mode == "addsp")) {
      const std::string* ch = Find(params, "char");
      const std::string* command = Find(params, "command");
      std::string cmd = command ? *command : std::string();
      // Texts accumulate per char. A command beginning with '@' adds just "@", and any other
      // command is added in brackets, so command "l" appends "[l]". A missing char uses the empty
      // key, which OnTextLineEnd falls back to.
      m_lineEndByChar[ch ? *ch : std::string()] += cmd.starts_with('@') ? "@" : "[" + cmd + "]";
    } else {
      AddMessage(Local("&scpsupport modeパラメータが不正です。"));
    }
  } else {
    AddMessage(Local("未知のプリプロセッサ ") + name + Local(" が見つかりました。無視されます。"));
  }
}

void COrvantaParser::ExpandLineTag(std::string name, std::vector<std::string> args) {
  Parameters params;
  // With no arguments the tag still goes through, with empty parameters, even without a tag file;
  // the ini is only read inside the loop.
  if (!args.empty() && !m_tagIni) {
    AddMessage(Local("スクリプト内にラインタグを見つけましたが、タグ設定ファイルが見つからないため、無視されます。"));
    return;
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Argument i gets its key by looking up the tag name with i as decimal text, so the first
    // argument is found under "0".
    std::string key = m_tagIni->GetRaw(name, std::to_string(i));
    if (key.empty()) {
      AddMessage(Local("スクリプト内にラインタグを見つけましたが、タグ設定ファイルに該当のタグの設定が見つからないか、不足しているため、無視されます。"));
      return;
    }
    params[std::move(key)] = std::move(args[i]);
  }
  OnTag('[', ']', std::move(name), std::move(params));
}

// Parses a copy: a directive inside the text may replace the original.
void COrvantaParser::Insert(const std::string& text) {
  if (text.empty()) return;
  std::string copy = text;
  ParseInserted(copy);
}

void COrvantaParser::OnBlankLine() { Insert(m_blankLineText); }

void COrvantaParser::OnTextLineStart() { Insert(m_lineHeadText); }

void COrvantaParser::OnTextLineEnd(std::string_view last) {
  if (!m_lineEndByChar.empty()) {
    auto it = m_lineEndByChar.find(std::string(last));
    // An entry for the exact last character wins; otherwise the empty-key entry is used.
    if (it == m_lineEndByChar.end()) it = m_lineEndByChar.find(std::string());
    if (it != m_lineEndByChar.end()) Insert(it->second);
  }
  // The per-character text is inserted before the general line-end text.
  Insert(m_lineEndText);
}

} // namespace orvanta
