// The engine log: mode 1 writes to standard output (UTF-8), mode 2 keeps
// the lines in memory until the process channel sends them.
#include "engine/Orvanta.h"

#include "util/Charset.h"

#include <algorithm>
#include <cstdio>

namespace orvanta {

namespace {
constexpr std::size_t kLogLineMax = 10240; // formatting buffer, terminator included
} // namespace

void COrvanta::Log(int level, const std::string& text) {
  if (!Logs(level)) return;
  std::string line(m_callStack.size() * 2, ' ');
  line.append(text, 0, kLogLineMax - 1);
  line += '\n';
  if (m_debugMode == 1) {
    if (m_charset == ShiftJis) line = SjisToUtf8(line);
    else if (m_charset == EucJp) line = EucToUtf8(line);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
  } else if (m_debugMode == 2) {
    m_memoryLog += line;
    // Without a channel to drain it, keep only the newest whole lines.
    if (m_memoryLog.size() > kMemoryLogLimit) {
      std::size_t cut = m_memoryLog.size() - kMemoryLogLimit;
      std::size_t eol = m_memoryLog.find('\n', cut == 0 ? 0 : cut - 1);
      m_memoryLog.erase(0, eol == std::string::npos ? cut : eol + 1);
    }
  }
}

} // namespace orvanta
