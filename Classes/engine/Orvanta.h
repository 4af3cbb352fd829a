// The engine object, the interpreter core: loaded scripts, the caret and
// call stack, the tag table with dispatch, macros, the engine log and the
// frame update's state machine. It owns the tag families (ControlTags.h,
// UtilityTags.h, FileTag.h, WaitTags.h, ModeTags.h, InputTags.h,
// LayerTags.h, TweenTags.h, EventTags.h, MessageTags.h, SoundTags.h,
// BacklogTags.h, WidgetTags.h), the save data (SaveData.h) and the Lua bridge (Lua.h),
// which register their tags in its table and reach it through IEngineCore.
#pragma once

#include "app/Ini.h"
#include "app/ScriptCharset.h"
#include "engine/AnimeTags.h"
#include "engine/BacklogTags.h"
#include "engine/ControlTags.h"
#include "engine/DebugServices.h"
#include "engine/EngineCore.h"
#include "engine/EventTags.h"
#include "engine/FileTag.h"
#include "engine/HttpTags.h"
#include "engine/InputTags.h"
#include "engine/LayerTags.h"
#include "engine/Lua.h"
#include "engine/MessageTags.h"
#include "engine/ModeTags.h"
#include "engine/SaveData.h"
#include "engine/SliderTags.h"
#include "engine/SoundTags.h"
#include "engine/TweenTags.h"
#include "engine/UtilityTags.h"
#include "engine/VideoTags.h"
#include "engine/WaitTags.h"
#include "engine/WidgetTags.h"
#include "file/Serializer.h"
#include "input/KeyConfig.h"
#include "script/OrvantaParser.h"
#include "script/OrvantaVariables.h"
#include "script/ScriptBlock.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvanta {

class COrvantaLayer;
class CStage;
class IRenderWindow;

class COrvanta : public IEngineCore {
public:
  // Click-wait glyphs of one message layer.
  using CGlyphInfo = CMessageTags::CGlyphInfo;

  using COrvantaKeyConfig = ::orvanta::COrvantaKeyConfig;

  // Keeps at most this much of the debug-mode-2 log while nothing sends it.
  static constexpr std::size_t kMemoryLogLimit = 1 << 20;

  // The stage draws for window (none: an empty software frame).
  explicit COrvanta(IRenderWindow* window = nullptr);
  ~COrvanta() override;
  COrvanta(const COrvanta&) = delete;
  COrvanta& operator=(const COrvanta&) = delete;

  // (Re)starts the interpreter on the boot script; true when it cannot
  // be loaded.
  bool Initialize() override;
  // Loads and parses a script once; name becomes the name it was found
  // under (".iet" may be appended). True when it does not exist.
  bool LoadScript(std::string& name);
  void ExecuteBlock(CScriptBlock& block, bool internal) override;
  // An empty file is the current one, an empty label its first block.
  // True on failure.
  bool Jump(std::string file, const std::string& label) override;
  bool Call(const std::string& file, const std::string& label) override;
  // True when the call stack was empty.
  bool Return() override;
  void RegisterTag(const std::string& name, TagHandler handler) override;
  using IEngineCore::RegisterTag;

  // Update.cpp
  // One frame at time t (ms): the per-frame services, the mode keys, then
  // blocks until one waits or the game ends.
  void Update(uint32_t t);
  // Enters state s with the actions that belong to it.
  void SetState(int32_t s) override;
  // Back to the state before the wait; runs the handlers held meanwhile.
  void EndWait();
  // Runs a fired handler now, or holds it until the next EndWait while the
  // interpreter is in a state that must not be disturbed.
  void OfferHandler(const CScriptBlock& tag) override;
  // Jumps or calls as the handler tag says and queues its handler tag.
  // True on failure.
  bool RunHandler(const CScriptBlock& tag) override;
  // Runs f at the start of the next frame.
  void Defer(std::function<void()> f) { m_deferred.push_back(std::move(f)); }

  // Glyph.cpp
  void ShowClickGlyph();
  void HideClickGlyph() override;

  // The tag families.
  CControlTags& Control() { return m_control; }
  CUtilityTags& Utility() { return m_utility; }
  CEventTags& Events() { return m_events; }
  CLayerTags& Layers() { return m_layers; }
  CTweenTags& Tweens() { return m_tweens; }
  CAnimeTags& Anime() { return m_anime; }
  CVideoTags& Video() { return m_video; }
  CModeTags& Modes() { return m_modes; }
  CInputTags& InputTags() { return m_inputTags; }
  CMessageTags& Messages() { return m_messages; }
  bool IsSkipping() const override { return m_modes.IsSkipping(); }
  const std::string& MessageLayerName() const override { return m_messages.CurrentName(); }
  CSoundTags& Sound() { return m_sound; }
  CBacklogTags& Backlog() { return m_backlog; }
  CSaveData& SaveData() { return m_save; }
  CLua& Lua() { return m_lua; }
  CHttpTags& Http() { return m_http; }
  CWidgetTags& Widgets() { return m_widgets; }
  // The window title the script asked for (applied by the window).
  const std::string& Caption() const { return m_utility.Caption(); }

  CStage& Stage() override { return *m_stage; }
  CInput& Input() override { return m_input; }
  COrvantaKeyConfig& KeyConfig() override { return m_keyConfig; }
  // Tells whether the main window is full screen; without it the engine
  // answers no.
  void SetFullScreenQuery(std::function<bool()> query) { m_fullScreenQuery = std::move(query); }

  using IEngineCore::Log;
  // text is a finished line in the script charset, written when the debug
  // mode is on and level is within the debug level, indented two spaces per
  // call-stack entry.
  void Log(int level, const std::string& text) override;
  bool Logs(int level) const override { return m_debugMode != 0 && level <= m_debugLevel; }

  // CVarTag::IHost (VarHost.cpp)
  COrvantaVariables& Variables() override { return *m_variables; }
  uint32_t Random() override { return m_random(); }
  ScriptCharset Charset() const override { return m_charset; }
  const std::string& CurrentFile() const override { return m_caret.file; }
  int ScreenWidth() const override;
  int ScreenHeight() const override;
  bool FullScreen() const override;
  int MessageLayerWidth() const override;
  int MessageLayerHeight() const override;
  bool MessageLayerTags(const std::string& id, bool allfont, std::vector<std::string>& records) const override;
  int BacklogSize() const override;
  bool BacklogTags(int page, bool allfont, std::vector<std::string>& records) const override;
  bool LayerInfo(const std::string& id, CVarTag::CLayerInfo& out) const override;
  void AllLayers(std::vector<CVarTag::CLayerInfo>& out) const override;
  bool BgmPlaying() const override { return m_sound.IsMusicPlaying(); }
  void SoundChannels(std::vector<CVarTag::CSoundInfo>& out) const override { m_sound.EffectChannels(out); }

  const CCaret& Caret() const { return m_caret; }
  CCaret& Caret() override { return m_caret; }
  const std::vector<CCaret>& CallStack() const override { return m_callStack; }
  int32_t State() const { return m_caret.state; }
  uint32_t FrameTime() const override { return m_frameTime; }
  std::vector<std::string>& MacroFiles() override { return m_macroFiles; }
  // The blocks of a loaded script, or null.
  const BlockList* Blocks(const std::string& file) const override;
  int32_t DebugMode() const override { return m_debugMode; }
  int32_t DebugLevel() const override { return m_debugLevel; }
  // Debug mode 2 opens the process channel.
  void SetDebug(int32_t mode, int32_t level) override {
    m_debugMode = mode;
    m_debugLevel = level;
    m_debugServices.OnDebugMode(mode);
  }
  // The debug server and the process channel.
  CDebugServices& DebugServices() { return m_debugServices; }
  // Reloads every script on the stack and says so in a message box.
  void DebugReload() override;
  void RequestBacklog() override { m_backlogRequest = 1; }
  // The debug-mode-2 log not yet sent.
  const std::string& MemoryLog() const { return m_memoryLog; }
  void ClearMemoryLog() { m_memoryLog.clear(); }

private:
  // Save data reads and restores the interpreter's own state.
  friend class CSaveData;

  // The engine-maintained variables, after the global files are read.
  void SetEngineVariables();

  // A loaded script with its handlers by command id, looked up at the
  // first execution (null until found: an unknown tag may be a macro).
  struct SLoadedScript {
    std::unique_ptr<CScript> script;
    mutable std::vector<const TagHandler*> handlers;
  };

  // The loaded script of that name, or null.
  const SLoadedScript* Loaded(const std::string& file) const;
  // Evaluates the '$' parameters (those of block index of a loaded script
  // through the script's kept expressions), traces, and calls the handler.
  void RunBlock(CScriptBlock& block, bool internal, const SLoadedScript* loaded, std::size_t index);
  // Evaluates value, at position pos of that block, when it starts with '$'.
  void Evaluate(std::string& value, const SLoadedScript* loaded, std::size_t index, std::size_t pos);
  // The same for every parameter, logging the block with its values.
  void EvaluateTraced(CScriptBlock& block, const SLoadedScript* loaded, std::size_t index);
  // The block the loop executes at the current nesting depth.
  CScriptBlock& Scratch();
  void CallMacro(const CScriptBlock& block);
  void ReloadScripts();

  // Update.cpp: one pass of the block loop each; true to start another.
  bool RunPass();
  bool CheckWait();
  bool OtherWaitPass();
  // Auto mode waits past the deadline while an effect of the syncse list plays.
  bool HeldBySyncse() const;
  // The id of the current message layer's companion layer, faded in while
  // the backlog shows; null when it has none.
  const std::string* BacklogCompanion() const;

  std::unordered_map<std::string, TagHandler> m_tags;
  std::unique_ptr<COrvantaVariables> m_variables;
  std::mt19937 m_random;
  ScriptCharset m_charset = ShiftJis;
  std::string m_bootScript;
  std::map<std::string, SLoadedScript> m_scripts;
  mutable const SLoadedScript* m_lastLoaded = nullptr; // Loaded's last answer
  mutable std::string m_lastLoadedName;
  std::vector<std::unique_ptr<CScriptBlock>> m_scratch; // one per nesting depth
  std::size_t m_depth = 0;                  // handlers running from stored blocks
  std::shared_ptr<const CIni> m_tagIni;
  std::vector<std::string> m_macroFiles;
  CCaret m_caret;
  std::vector<CCaret> m_callStack;
  uint32_t m_frameTime = 0;

  CInput& m_input;
  COrvantaKeyConfig m_keyConfig;
  std::unique_ptr<CStage> m_stage;
  std::function<bool()> m_fullScreenQuery;
  std::vector<std::function<void()>> m_deferred;
  std::deque<CScriptBlock> m_handlerQueue;
  uint8_t m_backlogRequest = 0;
  std::string m_shownGlyph;              // id of the glyph on screen
  std::shared_ptr<COrvantaLayer> m_glyphHolder; // a homing glyph behind the text
  int32_t m_videoSkipMode = 0;
  int32_t m_debugMode = 0;
  int32_t m_debugLevel = 0;
  std::string m_memoryLog;
  // The tween of the transition started last; state 2 finishes it.
  int m_transitionTween = 0;

  // Last: they register their tags in m_tags as they are built.
  CControlTags m_control{*this};
  CUtilityTags m_utility{*this};
  CFileTag m_file{*this};
  CEventTags m_events{*this};
  CMessageTags m_messages{*this, m_events};
  CLayerTags m_layers{*this, m_messages, {m_transitionTween, [this] { EndWait(); }}};
  CTweenTags m_tweens{*this, m_layers, m_events, m_messages};
  CAnimeTags m_anime{*this, m_layers};
  CVideoTags m_video{*this, m_layers, m_videoSkipMode};
  CModeTags m_modes{*this, m_events, m_tweens};
  CInputTags m_inputTags{*this};
  CSoundTags m_sound{*this, m_modes, m_events};
  CWaitTags m_waits{*this, m_modes, m_inputTags, m_messages, m_sound};
  CBacklogTags m_backlog{*this, m_messages, m_sound};
  CSliderTags m_sliders{*this};
  CSaveData m_save{*this};
  CLua m_lua{*this};
  CWidgetTags m_widgets{*this};
  CHttpTags m_http{*this};
  // First to go: the channel still sends the rest of the log.
  CDebugServices m_debugServices{*this};
};

} // namespace orvanta
