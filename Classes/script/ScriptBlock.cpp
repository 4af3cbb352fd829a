/*
 * Stores and restores a script block's line, command and parameters through a serializer, and
 * renders a block as text: a diagnostic line naming file and line, or a comma-separated list that
 * backslash-escapes its values.
 */
#include "script/ScriptBlock.h"

namespace orvanta {

namespace {
enum : uint32_t { FieldKind = 1, FieldLine = 2, FieldCommand = 3, FieldParameters = 4 };
}

void CScriptBlock::Save(CSerializer& out) const {
  out.WriteInt(FieldLine, static_cast<int32_t>(line));
  out.WriteText(FieldCommand, command);
  out.WriteContainer(FieldParameters, parameters);
}

void CScriptBlock::Load(CSerializer& in) {
  int32_t v = line;
  in.ReadInt(FieldLine, v);
  line = v;
  in.ReadText(FieldCommand, command);
  in.ReadContainer(FieldParameters, parameters);
  // Older files marked text blocks with kind 0 and kept the text in the
  // command.
  int32_t kind = 1;
  if (!in.ReadInt(FieldKind, kind) && kind == 0) {
    parameters["data"] = std::move(command);
    command = "print";
  }
}

std::string CScriptBlock::ToDiagnostic(const std::string& file, const std::string& message) const {
  std::string s = file;
  s += '(';
  s += std::to_string(line);
  s += "): [";
  s += command;
  for (const auto& [key, value] : parameters) {
    s += ' ';
    s += key;
    s += "=\"";
    s += value;
    s += '"';
  }
  s += "] ";
  s += message;
  return s;
}

std::string CScriptBlock::ToCommaList(ScriptCharset cs) const {
  std::string s = command;
  for (const auto& [key, value] : parameters) {
    s += ',';
    s += key;
    s += ',';
    const char* end = value.data() + value.size();
    for (const char* p = value.data(); p < end;) {
      std::size_t n = CharLength(p, end, cs);
      // Only whole one-byte characters are escaped, so the value a,b becomes a\,b while a
      // multi-byte character is copied unchanged.
      if (n == 1 && (*p == ',' || *p == '\\')) s += '\\';
      s.append(p, n);
      p += n;
    }
  }
  return s;
}

} // namespace orvanta
