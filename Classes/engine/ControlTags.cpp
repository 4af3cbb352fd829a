// The control family: jump, call, return, exit, tag, macroadd, macrodel,
// reset, if/elseif/loop, goto and var.
#include "engine/ControlTags.h"

#include "app/Ini.h"
#include "script/OrvantaParser.h"
#include "script/Variant.h"
#include "util/StringUtil.h"

namespace orvanta {

namespace {
const char kNoPlace[] = "%s(%d): [%s file=\"%s\" label=\"%s\"] 指定された場所は見つかりません。";
} // namespace

CControlTags::CControlTags(IEngineCore& core) : m_core(core) {
  core.RegisterTag("jump", this, &CControlTags::TagJump);
  core.RegisterTag("call", this, &CControlTags::TagCall);
  core.RegisterTag("return", this, &CControlTags::TagReturn);
  core.RegisterTag("exit", this, &CControlTags::TagExit);
  core.RegisterTag("tag", this, &CControlTags::TagTag);
  core.RegisterTag("macroadd", this, &CControlTags::TagMacroAdd);
  core.RegisterTag("macrodel", this, &CControlTags::TagMacroDel);
  core.RegisterTag("reset", this, &CControlTags::TagReset);
  core.RegisterTag("if", this, &CControlTags::TagIf);
  core.RegisterTag("elseif", this, &CControlTags::TagIf);
  core.RegisterTag("loop", this, &CControlTags::TagIf);
  core.RegisterTag("var", this, &CControlTags::TagVar);
  core.RegisterTag(std::string(kGotoCommand), this, &CControlTags::TagGoto);
}

void CControlTags::TagJump(CScriptBlock& b, bool) {
  std::string file = Param(b, "file"), label = Param(b, "label");
  if (m_core.Jump(file, label))
    m_core.Log(1, m_core.Text(kNoPlace), m_core.Caret().file.c_str(), b.line, b.command.c_str(), file.c_str(),
               label.c_str());
}

void CControlTags::TagCall(CScriptBlock& b, bool) {
  std::string file = Param(b, "file"), label = Param(b, "label");
  if (m_core.Call(file, label))
    m_core.Log(1, m_core.Text(kNoPlace), m_core.Caret().file.c_str(), b.line, b.command.c_str(), file.c_str(),
               label.c_str());
}

void CControlTags::TagReturn(CScriptBlock&, bool) {
  if (m_core.Return()) m_core.SetState(IEngineCore::STATUS_EXITING);
}

void CControlTags::TagExit(CScriptBlock&, bool) { m_core.SetState(IEngineCore::STATUS_EXITING); }

// data is "command,key,value,..." with "\" making the next byte literal.
void CControlTags::TagTag(CScriptBlock& b, bool internal) {
  std::vector<std::string> parts = Split(Param(b, "data"), ",", "\\", m_core.Charset());
  if (parts.size() % 2 == 0) {
    m_core.Log(1, m_core.Text("%s(%d): パラメータが不正です。"), m_core.Caret().file.c_str(), b.line);
    return;
  }
  CScriptBlock block(std::move(parts[0]), 0);
  for (std::size_t i = 1; i + 1 < parts.size(); i += 2)
    block.parameters[std::move(parts[i])] = std::move(parts[i + 1]);
  m_core.ExecuteBlock(block, internal);
}

void CControlTags::TagMacroAdd(CScriptBlock& b, bool) {
  std::string file = Param(b, "file");
  std::vector<std::string>& files = m_core.MacroFiles();
  for (const std::string& f : files)
    if (f == file) return;
  files.push_back(std::move(file));
}

void CControlTags::TagMacroDel(CScriptBlock& b, bool) {
  std::string file = Param(b, "file");
  std::vector<std::string>& files = m_core.MacroFiles();
  for (auto it = files.begin(); it != files.end(); ++it)
    if (*it == file) {
      files.erase(it);
      return;
    }
}

// Without a boot script to return to there is nothing left to run. The
// old screen fades out over a second; the boot script starts from its
// first block when the fade ends or is clicked away.
void CControlTags::TagReset(CScriptBlock&, bool) {
  if (m_reset) m_reset();
  if (m_core.Initialize()) {
    m_core.SetState(IEngineCore::STATUS_EXITING);
    return;
  }
  CScriptBlock fade("trans", 0);
  fade.parameters["type"] = "1";
  fade.parameters["time"] = "1000";
  m_core.ExecuteBlock(fade, true);
}

void CControlTags::JumpTarget(const CScriptBlock& b) {
  // A block compiled without a target (a structure left open at the end
  // of its file) continues after the last block instead of at the first.
  IEngineCore::CCaret& caret = m_core.Caret();
  auto it = b.parameters.find(kIndexParameter);
  if (it != b.parameters.end()) {
    caret.index = Atoi(it->second);
    return;
  }
  const IEngineCore::BlockList* blocks = m_core.Blocks(caret.file);
  caret.index = blocks ? static_cast<int32_t>(blocks->size()) : 0;
}

void CControlTags::TagIf(CScriptBlock& b, bool) {
  if (!IsTrueCondition(ParamView(b, "estimate"))) JumpTarget(b);
}

void CControlTags::TagGoto(CScriptBlock& b, bool) { JumpTarget(b); }

void CControlTags::TagVar(CScriptBlock& b, bool) { CVarTag::Execute(b, m_core); }

} // namespace orvanta
