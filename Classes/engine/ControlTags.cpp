// Control transfer, macros, the "tag" tag and the run-time side of the
// compiled if/elseif/loop blocks.
#include "engine/Orvanta.h"

#include "util/StringUtil.h"

namespace orvanta {

void COrvanta::TagJump(CScriptBlock& b, bool) {
  std::string file = Param(b, "file"), label = Param(b, "label");
  if (Jump(file, label))
    Log(1, Text("%s(%d): [%s file=\"%s\" label=\"%s\"] 指定された場所は見つかりません。"),
        m_caret.file.c_str(), b.line, b.command.c_str(), file.c_str(), label.c_str());
}

void COrvanta::TagCall(CScriptBlock& b, bool) {
  std::string file = Param(b, "file"), label = Param(b, "label");
  if (Call(file, label))
    Log(1, Text("%s(%d): [%s file=\"%s\" label=\"%s\"] 指定された場所は見つかりません。"),
        m_caret.file.c_str(), b.line, b.command.c_str(), file.c_str(), label.c_str());
}

void COrvanta::TagReturn(CScriptBlock&, bool) {
  if (Return()) SetState(STATUS_EXITING);
}

void COrvanta::TagExit(CScriptBlock&, bool) { SetState(STATUS_EXITING); }

// data is "command,key,value,..." with "\" making the next byte literal.
void COrvanta::TagTag(CScriptBlock& b, bool internal) {
  std::vector<std::string> parts = Split(Param(b, "data"), ",", "\\", m_charset);
  if (parts.size() % 2 == 0) {
    Log(1, Text("%s(%d): パラメータが不正です。"), m_caret.file.c_str(), b.line);
    return;
  }
  CScriptBlock block(std::move(parts[0]), 0);
  for (std::size_t i = 1; i + 1 < parts.size(); i += 2)
    block.parameters[std::move(parts[i])] = std::move(parts[i + 1]);
  ExecuteBlock(block, internal);
}

void COrvanta::TagMacroAdd(CScriptBlock& b, bool) {
  std::string file = Param(b, "file");
  for (const std::string& f : m_macroFiles)
    if (f == file) return;
  m_macroFiles.push_back(std::move(file));
}

void COrvanta::TagMacroDel(CScriptBlock& b, bool) {
  std::string file = Param(b, "file");
  for (auto it = m_macroFiles.begin(); it != m_macroFiles.end(); ++it)
    if (*it == file) {
      m_macroFiles.erase(it);
      return;
    }
}

// Without a boot script to return to there is nothing left to run.
void COrvanta::TagReset(CScriptBlock&, bool) {
  if (Initialize()) SetState(STATUS_EXITING);
}

void COrvanta::JumpTarget(const CScriptBlock& b) {
  // A block compiled without a target (a structure left open at the end
  // of its file) continues after the last block instead of at the first.
  auto it = b.parameters.find(kIndexParameter);
  if (it != b.parameters.end()) {
    m_caret.index = Atoi(it->second);
    return;
  }
  const BlockList* blocks = Blocks(m_caret.file);
  m_caret.index = blocks ? static_cast<int32_t>(blocks->size()) : 0;
}

void COrvanta::TagIf(CScriptBlock& b, bool) {
  if (Atoi(Param(b, "estimate")) == 0) JumpTarget(b);
}

void COrvanta::TagGoto(CScriptBlock& b, bool) { JumpTarget(b); }

void COrvanta::TagVar(CScriptBlock& b, bool) { CVarTag::Execute(b, *this); }

} // namespace orvanta
