// The helpers every tag family shares: parameters, formatted log lines and
// fixed texts.
#include "engine/EngineCore.h"

#include "util/LocalText.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace orvanta {

namespace {
constexpr std::size_t kLogLineMax = 10240; // formatting buffer, terminator included
} // namespace

std::string Param(const CScriptBlock& b, const char* key, const std::string& def) {
  auto it = b.parameters.find(key);
  return it == b.parameters.end() ? def : it->second;
}

void IEngineCore::Log(int level, const char* format, ...) {
  if (!Logs(level)) return;
  char buffer[kLogLineMax];
  va_list ap;
  va_start(ap, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, ap);
  va_end(ap);
  if (n < 0) return;
  Log(level, std::string(buffer, std::min(static_cast<std::size_t>(n), sizeof buffer - 1)));
}

const char* IEngineCore::Text(std::string_view utf8) const { return LocalText(utf8, Charset()).c_str(); }

} // namespace orvanta
