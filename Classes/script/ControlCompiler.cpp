// Compiles if/elseif/else//if and loop//loop into blocks that carry the
// index of the block to continue with, plus invented jumps:
//
//   0 if A      -> 3        loop  -> 3
//   1 ...                   ...
//   2 goto      -> 7        goto  -> 0
//   3 elseif B  -> 6        (next)
//   4 ...
//   5 goto      -> 7
//   6 ... (else)
//   7 (next)
#include "script/OrvantaParser.h"

#include <algorithm>

namespace orvanta {

void COrvantaParser::ReportOpenControls() {
  std::vector<std::pair<int, const char*>> open;
  for (int line : m_ifLines) open.emplace_back(line, "if に対応する /if が見つかりません。");
  for (int loop : m_loopStack)
    open.emplace_back(m_script->Line(static_cast<std::size_t>(loop)),
                      "loop に対応する /loop が見つかりません。");
  std::stable_sort(open.begin(), open.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [line, message] : open) AddMessage(line, Local(message));
}

bool COrvantaParser::CompileControl(std::string_view name) {
  if (name == "if") {
    m_ifStack.push_back(Size());
    m_ifLines.push_back(GetLine());
    m_pendingJumps.emplace_back();
    return false;
  }
  if (name == "elseif" || name == "else") {
    bool isElse = name == "else";
    if (m_ifStack.empty()) {
      AddMessage(Local(isElse ? "else に対応する if が見つかりません。" : "elseif に対応する if が見つかりません。"));
      return true;
    }
    if (m_ifStack.back() == -1) {
      AddMessage(Local(isElse ? "else の次に else がきています。" : "else の次に elseif がきています。"));
      return true;
    }
    // The branch before ends with a jump to the end of the chain; a
    // false condition skips to the block after that jump.
    m_pendingJumps.back().push_back(Size());
    m_script->AddBlock(kGotoCommand, CParameterList(), 0);
    SetTarget(m_ifStack.back(), Size());
    m_ifStack.back() = isElse ? -1 : Size();
    return isElse;
  }
  if (name == "/if") {
    if (m_ifStack.empty()) {
      AddMessage(Local("/if に対応する if が見つかりません。"));
      return true;
    }
    if (m_ifStack.back() != -1) SetTarget(m_ifStack.back(), Size());
    for (int jump : m_pendingJumps.back()) SetTarget(jump, Size());
    m_ifStack.pop_back();
    m_ifLines.pop_back();
    m_pendingJumps.pop_back();
    return true;
  }
  if (name == "loop") {
    m_loopStack.push_back(Size());
    return false;
  }
  if (name == "/loop") {
    if (m_loopStack.empty()) {
      AddMessage(Local("/loop に対応する loop が見つかりません。"));
      return true;
    }
    int loop = m_loopStack.back();
    m_loopStack.pop_back();
    m_script->AddBlock(kGotoCommand, CParameterList(), 0);
    SetTarget(Size() - 1, loop);
    SetTarget(loop, Size());
    return true;
  }
  return false;
}

} // namespace orvanta
