// Parses a script in memory and prints its blocks one per line, so that
// tests compare readable text.
#pragma once

#include "script/OrvantaParser.h"
#include "util/Charset.h"

#include <memory>
#include <string>
#include <string_view>

namespace orvanta::test {

struct Parsed {
  std::string blocks;   // "(line): [command key="value"]" per block, '\n'-separated
  COrvantaParser::LabelTable labels;
  std::vector<std::string> messages;
};

// Messages are composed in the script charset; tests read them as UTF-8.
inline std::vector<std::string> Utf8Messages(const COrvantaParser& parser) {
  std::vector<std::string> out;
  for (const std::string& m : parser.GetMessages())
    out.push_back(parser.GetCharset() == ShiftJis ? SjisToUtf8(m) : m);
  return out;
}

inline std::string Dump(const std::vector<CScriptBlock>& blocks) {
  std::string s;
  for (const CScriptBlock& b : blocks) {
    if (!s.empty()) s += '\n';
    std::string line = b.ToDiagnostic("", "");
    line.pop_back(); // the space before the empty message
    s += line;
  }
  return s;
}

// The text is copied into a buffer of exactly its size, so reading past
// its end is caught by the address sanitizer.
// lineTags false reads lines that begin with a letter as text.
inline Parsed ParseScript(std::string_view text, ScriptCharset cs = ShiftJis,
                          std::shared_ptr<const CIni> tagIni = nullptr, bool lineTags = true) {
  std::unique_ptr<char[]> exact(new char[text.size()]);
  std::copy(text.begin(), text.end(), exact.get());
  COrvantaParser parser(std::move(tagIni));
  parser.SetLineTags(lineTags);
  parser.Init(std::string_view(exact.get(), text.size()), cs);
  parser.Parse();
  return {Dump(parser.GetBlocks()), parser.GetLabels(), Utf8Messages(parser)};
}

inline std::shared_ptr<const CIni> MakeIni(std::string_view text) {
  auto ini = std::make_shared<CIni>(ShiftJis);
  ini->Parse(text);
  return ini;
}

} // namespace orvanta::test
