/*
 * Runs the keyconfig and mouse script tags by reading their parameters from the block and applying
 * them to a key configuration or to the input's cursor.
 */
#include "input/InputTags.h"

#include "app/Ini.h"
#include "util/LocalText.h"

namespace orvanta {

void RunKeyConfigTag(CKeyConfig& config, const CScriptBlock& b, const std::string& file,
                     ScriptCharset cs, const InputTagLog& log) {
  const auto& params = b.parameters;
  auto role = params.find("role");
  if (role == params.end()) {
    if (log) log(1, b.ToDiagnostic(file, LocalText("roleパラメータが必要です。", cs)));
    return;
  }
  // The role is cleared before keys is looked up, so a tag with a role but no keys leaves that
  // role unbound.
  int r = Atoi(role->second);
  config.ClearRole(r);
  auto keys = params.find("keys");
  if (keys == params.end()) return;
  std::string_view rest = keys->second;
  for (;;) {
    size_t comma = rest.find(',');
    // Every piece between commas is bound, including an empty one such as the middle of "1,,13",
    // which binds whatever Atoi gives it.
    config.Bind(r, Atoi(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
}

void RunMouseTag(CInput& input, const CScriptBlock& b) {
  auto left = b.parameters.find("left"), top = b.parameters.find("top");
  if (left == b.parameters.end() || top == b.parameters.end()) return;
  input.SetCursor(Atoi(left->second), Atoi(top->second));
}

} // namespace orvanta
