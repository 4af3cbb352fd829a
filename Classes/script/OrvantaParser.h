// The engine's script parser: turns a script into a flat block list, a
// label table and a list of messages. if/elseif/else/loop are compiled
// into blocks that carry the index to continue with; &-directives and
// line tags (mapped through "tag.ini") are handled while parsing.
#pragma once

#include "app/Ini.h"
#include "script/Script.h"
#include "script/ScriptBlock.h"
#include "script/ScriptParser.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

class COrvantaParser : public CScriptParser {
public:
  using LabelTable = CScript::LabelTable;

  // Reads "tag.ini" through the game file lookup.
  COrvantaParser();
  // Uses an already loaded "tag.ini"; null when there is none.
  explicit COrvantaParser(std::shared_ptr<const CIni> tagIni);

  // "tag.ini" as the game file lookup finds it; null when it cannot be read.
  static std::shared_ptr<const CIni> LoadTagIni();

  // Starts a new script on text; the script only views it, so the text
  // must outlive the script's use.
  void Init(std::string_view text, ScriptCharset cs) override;
  // Starts a new script that keeps text.
  void Load(std::string text, ScriptCharset cs);
  // Also reports the if and loop structures left open at the end.
  void Parse() override;

  const CScript& GetScript() const { return *m_script; }
  std::unique_ptr<CScript> TakeScript() { return std::move(m_script); }
  // Copies of the blocks.
  std::vector<CScriptBlock> GetBlocks() const;
  // Label name -> index of the first block after the label.
  const LabelTable& GetLabels() const { return m_script->Labels(); }
  // "(line): message", in order of detection.
  const std::vector<std::string>& GetMessages() const { return m_messages; }

protected:
  void OnSingleCharBlock(char c) override;
  void OnLineTag(char marker, std::string name, std::vector<std::string> args) override;
  void OnTag(char open, char close, std::string name, Parameters params) override;
  void OnTagViews(char open, char close, std::string_view name,
                  std::span<const ParameterView> params) override;
  void OnTextLineStart() override;
  void OnText(std::string_view text) override;
  void OnTextLineEnd(std::string_view last) override;
  void OnBlankLine() override;
  void ParseText() override;
  void ParseTag(char open) override;
  void ParseLineTag(char marker) override;

private:
  int Size() const { return static_cast<int>(m_script->size()); }
  // message is in the script charset: fixed texts go through Local.
  void AddMessage(std::string_view message) { AddMessage(GetLine(), message); }
  void AddMessage(int line, std::string_view message);
  // Sizes the block and parameter arrays from a count over the text.
  void Reserve(std::string_view text);
  const std::string& Local(std::string_view utf8) const;
  // Moves the raw source up to "[/lua]" into params["script"].
  void CaptureLua(Parameters& params);

  // Preprocessor.cpp
  void OnDirective(const std::string& name, const Parameters& params);
  void ExpandLineTag(std::string name, std::vector<std::string> args);
  void Insert(const std::string& text);

  // ControlCompiler.cpp
  // Compiles the control tags; true when the tag adds no block of its own.
  bool CompileControl(std::string_view name);
  void SetTarget(int block, int target) {
    m_script->SetTarget(static_cast<std::size_t>(block), target);
  }
  // Reports each structure still open, at the line of its opening tag.
  void ReportOpenControls();

  std::unique_ptr<CScript> m_script;
  std::vector<std::string> m_messages;

  // Open control structures.
  std::vector<int> m_ifStack;       // last if/elseif of each chain; -1 after else
  std::vector<int> m_ifLines;       // line of the if of each chain
  std::vector<std::vector<int>> m_pendingJumps; // jumps to the end of each chain
  std::vector<int> m_loopStack;     // index of each open loop block

  // Script texts inserted around text lines.
  std::string m_blankLineText;
  std::string m_lineHeadText;
  std::string m_lineEndText;
  std::map<std::string, std::string> m_lineEndByChar; // "" is the default

  std::shared_ptr<const CIni> m_tagIni;
  const char* m_runStart = nullptr; // where the current text run began
  const char* m_tagStart = nullptr; // where the current tag began
  bool m_parsing = false;           // inside Parse (insertions parse too)
};

} // namespace orvanta
