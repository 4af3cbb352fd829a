// Parses any input as a Shift_JIS and as a UTF-8 script, with a small
// tag.ini so that line tags are expanded, and checks that every label and
// jump target lies within the block list.
#include "script/OrvantaParser.h"

#include <cstdint>
#include <cstdlib>

using namespace orvanta;

namespace {

std::shared_ptr<const CIni> TagIni() {
  auto ini = std::make_shared<CIni>(ShiftJis);
  ini->Parse("[bg]\n0=file\n1=layer\n[se]\n0=file\n[a]\n0=x\n1=y\n2=z\n");
  return ini;
}

void Check(const COrvantaParser& parser) {
  const auto& blocks = parser.GetBlocks();
  const auto size = static_cast<long>(blocks.size());
  for (const auto& [name, index] : parser.GetLabels())
    if (index < 0 || index > size) std::abort();
  for (const CScriptBlock& b : blocks) {
    auto it = b.parameters.find(std::string(kIndexParameter));
    if (it == b.parameters.end()) continue;
    long target = std::strtol(it->second.c_str(), nullptr, 10);
    if (target < 0 || target > size) std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::shared_ptr<const CIni> ini = TagIni();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (ScriptCharset cs : {ShiftJis, Utf8}) {
    COrvantaParser parser(ini);
    parser.Init(text, cs);
    parser.Parse();
    Check(parser);
  }
  return 0;
}
