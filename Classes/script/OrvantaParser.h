// The engine's script parser: turns a script into a flat block list, a
// label table and a list of messages. if/elseif/else/loop are compiled
// into blocks that carry the index to continue with; &-directives and
// line tags (mapped through "tag.ini") are handled while parsing.
#pragma once

#include "app/Ini.h"
#include "script/ScriptBlock.h"
#include "script/ScriptParser.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// Invented unconditional jump, and the parameter that holds a jump target
// (a block index in decimal). The leading 0x0B keeps scripts from
// writing either.
inline constexpr std::string_view kGotoCommand = "\vgoto";
inline constexpr std::string_view kIndexParameter = "\vindex";

class COrvantaParser : public CScriptParser {
public:
  using LabelTable = std::map<std::string, int>;

  // Reads "tag.ini" through the game file lookup.
  COrvantaParser();
  // Uses an already loaded "tag.ini"; null when there is none.
  explicit COrvantaParser(std::shared_ptr<const CIni> tagIni);

  // "tag.ini" as the game file lookup finds it; null when it cannot be read.
  static std::shared_ptr<const CIni> LoadTagIni();

  std::vector<CScriptBlock>& GetBlocks() { return m_blocks; }
  const std::vector<CScriptBlock>& GetBlocks() const { return m_blocks; }
  // Label name -> index of the first block after the label.
  const LabelTable& GetLabels() const { return m_labels; }
  // "(line): message", in order of detection.
  const std::vector<std::string>& GetMessages() const { return m_messages; }

protected:
  void OnSingleCharBlock(char c) override;
  void OnLineTag(char marker, std::string name, std::vector<std::string> args) override;
  void OnTag(char open, char close, std::string name, Parameters params) override;
  void OnTextLineStart() override;
  void OnText(std::string_view text) override;
  void OnTextLineEnd(std::string_view last) override;
  void OnBlankLine() override;
  void ParseText() override;

private:
  int Size() const { return static_cast<int>(m_blocks.size()); }
  // message is in the script charset: fixed texts go through Local.
  void AddMessage(std::string_view message);
  const std::string& Local(std::string_view utf8) const;
  // Moves the raw source up to "[/lua]" into params["script"].
  void CaptureLua(Parameters& params);

  // Preprocessor.cpp
  void OnDirective(const std::string& name, const Parameters& params);
  void ExpandLineTag(std::string name, std::vector<std::string> args);
  void Insert(const std::string& text);

  // ControlCompiler.cpp
  // Compiles the control tags; true when the tag adds no block of its own.
  bool CompileControl(const std::string& name);
  void SetTarget(int block, int target);

  std::vector<CScriptBlock> m_blocks;
  LabelTable m_labels;
  std::vector<std::string> m_messages;

  // Open control structures.
  std::vector<int> m_ifStack;       // last if/elseif of each chain; -1 after else
  std::vector<std::vector<int>> m_pendingJumps; // jumps to the end of each chain
  std::vector<int> m_loopStack;     // index of each open loop block

  // Script texts inserted around text lines.
  std::string m_blankLineText;
  std::string m_lineHeadText;
  std::string m_lineEndText;
  std::map<std::string, std::string> m_lineEndByChar; // "" is the default

  std::shared_ptr<const CIni> m_tagIni;
  const char* m_runStart = nullptr; // where the current text run began
};

} // namespace orvanta
