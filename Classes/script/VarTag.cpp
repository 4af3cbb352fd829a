#include "script/VarTag.h"

#include "platform/FontList.h"

#include <ctime>

namespace orvanta {

int64_t CVarTag::IHost::Now() const { return static_cast<int64_t>(std::time(nullptr)); }

std::vector<std::string> CVarTag::IHost::FontFamilies(bool monospace) const {
  return ListFontFamilies(monospace);
}

void CVarTag::Execute(const CScriptBlock& block, IHost& host) {
  auto it = block.parameters.find("data");
  auto name = block.parameters.find("name");
  if (it != block.parameters.end())
    host.Variables().SetString(name != block.parameters.end() ? name->second : std::string(), it->second);
}

} // namespace orvanta
