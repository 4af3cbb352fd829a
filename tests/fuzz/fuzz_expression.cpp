// Evaluates arbitrary bytes as an expression over a few variables, as
// Shift_JIS and as UTF-8, and as a '$' tag parameter.
#include "script/OrvantaVariables.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace orvanta;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (ScriptCharset cs : {ShiftJis, Utf8}) {
    COrvantaVariables vars;
    vars.AddQuote('\'');
    vars.SetCharset(cs);
    vars.SetInt("i", 2);
    vars.SetInt("min", INT32_MIN);
    vars.SetString("s", "0x1F");
    vars.SetString("e", "i+1");
    vars.SetInt("a.size", 2);
    vars.SetString("a.0", "x");
    vars.SetInt("a.2", -1);
    vars.PushLocalScope();
    vars.GetLocalScope()->SetString("i", "3");
    vars.Evaluate(text);
    EvaluateParameter(vars, text);
  }
  return 0;
}
