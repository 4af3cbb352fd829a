// The engine object: loaded scripts, the caret and call stack, the tag
// table, macros, and the engine log.
#pragma once

#include "app/Ini.h"
#include "app/ScriptCharset.h"
#include "file/Serializer.h"
#include "script/OrvantaParser.h"
#include "script/OrvantaVariables.h"
#include "script/ScriptBlock.h"
#include "script/VarTag.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvanta {

class COrvanta : public CVarTag::IHost {
public:
  // Interpreter states; the caret holds one.
  enum STATUS : int32_t {
    STATUS_RUNNING = 0,
    STATUS_CLICK_WAIT = 1,
    STATUS_TRANSITION = 2,
    STATUS_STOPPED = 3,
    STATUS_WAITING = 4,
    STATUS_HIDDEN = 5,
    STATUS_BACKLOG = 6,
    STATUS_VIDEO = 7,
    STATUS_HTTP = 8,
    STATUS_DIALOG = 9,
    STATUS_UNUSED = 10,
    STATUS_LOADING = 11,
    STATUS_EXITING = 12,
  };

  // An execution position with its wait state.
  class CCaret : public ISerializable {
  public:
    CCaret() = default;
    CCaret(std::string f, int32_t i) : file(std::move(f)), index(i) {}

    // previous := current; current := s. None of SetState's actions.
    void Set(int32_t s) { previous = state; state = s; }

    void Save(CSerializer& out) const override;
    void Load(CSerializer& in) override;

    std::string file;            // empty before the first jump
    int32_t index = 0;           // next block to execute
    uint32_t waitDeadline = 0;   // ms; 0 for none
    uint8_t appearWait = 0, vanishWait = 0, soundWait = 0;
    uint32_t waitedSound = 0;
    uint8_t layerWait = 0;
    std::string waitedLayer;
    std::deque<CScriptBlock> pending; // run before the next script block
    uint8_t glyphSuppressed = 0;
    CScriptBlock stored;         // the block at index when a slot is saved
    int32_t state = STATUS_RUNNING;
    int32_t previous = STATUS_RUNNING;
  };

  // Click-wait glyphs of one message layer.
  class CGlyphInfo : public ISerializable {
  public:
    void Save(CSerializer& out) const override;
    void Load(CSerializer& in) override;

    uint8_t homing = 0;
    uint8_t lineEnabled = 0, pageEnabled = 0;
    std::string lineLayer, pageLayer;
    int32_t lineX = 0, lineY = 0, pageX = 0, pageY = 0;
  };

  // The auto-mode icon of one message layer.
  class CIconInfo : public ISerializable {
  public:
    void Save(CSerializer& out) const override;
    void Load(CSerializer& in) override;

    uint8_t enabled = 0;
    std::string layer;
  };

  using Handler = void (COrvanta::*)(CScriptBlock&, bool);
  using BlockList = std::vector<CScriptBlock>;

  // Keeps at most this much of the debug-mode-2 log while nothing sends it.
  static constexpr std::size_t kMemoryLogLimit = 1 << 20;

  COrvanta();
  ~COrvanta() override;
  COrvanta(const COrvanta&) = delete;
  COrvanta& operator=(const COrvanta&) = delete;

  // (Re)starts the interpreter on the boot script; true when it cannot
  // be loaded.
  bool Initialize();
  // Loads and parses a script once; name becomes the name it was found
  // under (".iet" may be appended). True when it does not exist.
  bool LoadScript(std::string& name);
  void ExecuteBlock(CScriptBlock& block, bool internal);
  // An empty file is the current one, an empty label its first block.
  // True on failure.
  bool Jump(std::string file, const std::string& label);
  bool Call(const std::string& file, const std::string& label);
  // True when the call stack was empty.
  bool Return();
  void SetState(int32_t s);
  // One frame at time t (ms): runs blocks until one waits or the game ends.
  void Update(uint32_t t);

  // Writes one line when the debug mode is on and level is within the
  // debug level, indented two spaces per call-stack entry.
  void Log(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // text is a finished line in the script charset.
  void Log(int level, const std::string& text) override;
  // A fixed UTF-8 text in the script charset, for formats and messages.
  const char* Text(std::string_view utf8) const;

  // CVarTag::IHost
  COrvantaVariables& Variables() override { return *m_variables; }
  uint32_t Random() override { return m_random(); }
  ScriptCharset Charset() const override { return m_charset; }
  const std::string& CurrentFile() const override { return m_caret.file; }

  const CCaret& Caret() const { return m_caret; }
  CCaret& Caret() { return m_caret; }
  const std::deque<CCaret>& CallStack() const { return m_callStack; }
  int32_t State() const { return m_caret.state; }
  const std::vector<std::string>& MacroFiles() const { return m_macroFiles; }
  // The blocks of a loaded script, or null.
  const BlockList* Blocks(const std::string& file) const;
  int32_t DebugMode() const { return m_debugMode; }
  int32_t DebugLevel() const { return m_debugLevel; }
  void SetDebug(int32_t mode, int32_t level) { m_debugMode = mode; m_debugLevel = level; }
  // The debug-mode-2 log not yet sent.
  const std::string& MemoryLog() const { return m_memoryLog; }
  void ClearMemoryLog() { m_memoryLog.clear(); }
  // The window title the script asked for (applied by the window).
  const std::string& Caption() const { return m_caption; }

private:
  void RegisterTags();
  // Runs the block at the caret, or returns at the end of a file.
  void Step();
  void CallMacro(const CScriptBlock& block);
  // The parameter's value, or def when absent.
  static std::string Param(const CScriptBlock& b, const char* key, const std::string& def = {});
  static bool Has(const CScriptBlock& b, const char* key) { return b.parameters.count(key) != 0; }
  void ReloadScripts();

  // ControlTags.cpp
  void TagJump(CScriptBlock& b, bool internal);
  void TagCall(CScriptBlock& b, bool internal);
  void TagReturn(CScriptBlock& b, bool internal);
  void TagExit(CScriptBlock& b, bool internal);
  void TagTag(CScriptBlock& b, bool internal);
  void TagMacroAdd(CScriptBlock& b, bool internal);
  void TagMacroDel(CScriptBlock& b, bool internal);
  void TagReset(CScriptBlock& b, bool internal);
  void TagIf(CScriptBlock& b, bool internal);
  void TagGoto(CScriptBlock& b, bool internal);
  void TagVar(CScriptBlock& b, bool internal);
  void JumpTarget(const CScriptBlock& b);

  // UtilityTags.cpp
  void TagNothing(CScriptBlock& b, bool internal);
  void TagCaption(CScriptBlock& b, bool internal);
  void TagOpenBrowser(CScriptBlock& b, bool internal);
  void TagMouse(CScriptBlock& b, bool internal);
  void TagDebugPrint(CScriptBlock& b, bool internal);
  void TagDebug(CScriptBlock& b, bool internal);
  void TagDebugReload(CScriptBlock& b, bool internal);
  void TagCallNative(CScriptBlock& b, bool internal);

  // FileTag.cpp
  void TagFile(CScriptBlock& b, bool internal);

  std::unordered_map<std::string, Handler> m_tags;
  std::unique_ptr<COrvantaVariables> m_variables;
  std::mt19937 m_random;
  ScriptCharset m_charset = ShiftJis;
  std::string m_bootScript;
  std::map<std::string, BlockList> m_scripts;
  std::unordered_map<std::string, COrvantaParser::LabelTable> m_labels;
  std::shared_ptr<const CIni> m_tagIni;
  std::vector<std::string> m_macroFiles;
  CCaret m_caret;
  std::deque<CCaret> m_callStack;
  uint32_t m_frameTime = 0;
  int32_t m_debugMode = 0;
  int32_t m_debugLevel = 0;
  std::string m_memoryLog;
  std::string m_caption;
};

} // namespace orvanta
