// The engine object: loaded scripts, the caret and call stack, the tag
// table, macros, and the engine log.
#pragma once

#include "GRAPHICS/LayerTweens.h"
#include "GRAPHICS/TweenQueue.h"
#include "app/Ini.h"
#include "app/ScriptCharset.h"
#include "file/Serializer.h"
#include "input/KeyConfig.h"
#include "script/OrvantaParser.h"
#include "script/OrvantaVariables.h"
#include "script/ScriptBlock.h"
#include "script/VarTag.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvanta {

class CStage;
class IRenderWindow;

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

  using COrvantaKeyConfig = ::orvanta::COrvantaKeyConfig;
  using Handler = void (COrvanta::*)(CScriptBlock&, bool);
  using BlockList = CScript;

  // The engine-wide handler slots, run when a mode or a state changes.
  enum SLOT {
    SLOT_AUTOMODE_IN, SLOT_AUTOMODE_OUT, SLOT_COMMANDSKIP_IN, SLOT_COMMANDSKIP_OUT,
    SLOT_CONTROLSKIP_IN, SLOT_CONTROLSKIP_OUT, SLOT_HIDE_IN, SLOT_HIDE_OUT,
    SLOT_BACKLOG_IN, SLOT_BACKLOG_OUT, SLOT_DIRCHG, SLOT_COUNT
  };

  // Keeps at most this much of the debug-mode-2 log while nothing sends it.
  static constexpr std::size_t kMemoryLogLimit = 1 << 20;

  // The stage draws for window (none: an empty software frame).
  explicit COrvanta(IRenderWindow* window = nullptr);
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

  // Update.cpp
  // One frame at time t (ms): the per-frame services, the mode keys, then
  // blocks until one waits or the game ends.
  void Update(uint32_t t);
  // Enters state s with the actions that belong to it.
  void SetState(int32_t s);
  // Back to the state before the wait; runs the handlers held meanwhile.
  void EndWait();
  // Runs a fired handler now, or holds it until the next EndWait while the
  // interpreter is in a state that must not be disturbed.
  void OfferHandler(const CScriptBlock& tag);
  // Jumps or calls as the handler tag says and queues its handler tag.
  // True on failure.
  bool RunHandler(const CScriptBlock& tag);
  // EventTags.cpp: a layer event of kind (ILayer::EVENT_TYPE) fired. Without
  // penetration only the first click and the first rollover of a frame
  // pass; then the handler gate.
  void OnEvent(int kind, bool penetration, const CScriptBlock& tag);
  // Runs f at the start of the next frame.
  void Defer(std::function<void()> f) { m_deferred.push_back(std::move(f)); }

  // ModeTags.cpp
  bool IsSkipping() const { return m_skipAllowed && (m_commandSkip || m_controlSkip); }
  void SetAutomode(bool on, bool force);
  void SetCommandSkip(bool on, bool force);
  void SetControlSkip(bool on, bool force);
  void SetAutomodeAllowed(bool allowed);
  void SetSkipAllowed(bool allowed);
  bool IsAutomode() const { return m_automode; }
  bool IsCommandSkip() const { return m_commandSkip; }
  bool IsControlSkip() const { return m_controlSkip; }

  // Glyph.cpp
  void ShowClickGlyph();
  void HideClickGlyph();
  void FadeInLayer(const std::string& id);
  void FadeOutLayer(const std::string& id);
  void FadeLayer(const std::shared_ptr<CLayerSet>& node, int from, int to);

  // AlreadyRead.cpp: block indexes ever executed, by file.
  using AlreadyReadTable = std::map<std::string, std::set<int32_t>>;
  const AlreadyReadTable& AlreadyRead() const { return m_alreadyRead; }
  AlreadyReadTable& AlreadyRead() { return m_alreadyRead; }

  CStage& Stage() { return *m_stage; }
  COrvantaKeyConfig& KeyConfig() { return m_keyConfig; }
  CScriptBlock& HandlerSlot(int slot) { return m_slots[slot]; }
  std::map<int, CScriptBlock>& PushHandlers() { return m_pushHandlers; }
  // Sound completion handlers by channel id; the empty id is the global one.
  const std::map<std::string, CScriptBlock>& SoundFinishHandlers() const { return m_soundFinish; }
  bool IsRightClickActive() const { return m_rclickActive; }
  int32_t RightClickDepth() const { return m_rclickDepth; }
  void SetRightClickDepth(int32_t depth) { m_rclickDepth = depth; }
  const std::string& RightClickFile() const { return m_rclickFile; }
  bool IsRightClickEnabled() const { return m_rclickEnabled; }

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
  // A loaded script with its handlers by command id, looked up at the
  // first execution (null until found: an unknown tag may be a macro).
  struct SLoadedScript {
    std::unique_ptr<CScript> script;
    mutable std::vector<Handler> handlers;
  };

  void RegisterTags();
  // The loaded script of that name, or null.
  const SLoadedScript* Loaded(const std::string& file) const;
  // Evaluates the '$' parameters (those of block index of a loaded script
  // through the script's kept expressions), traces, and calls the handler.
  void RunBlock(CScriptBlock& block, bool internal, const SLoadedScript* loaded, std::size_t index);
  // The block the loop executes at the current nesting depth.
  CScriptBlock& Scratch();
  void CallMacro(const CScriptBlock& block);
  // The parameter's value, or def when absent.
  static std::string Param(const CScriptBlock& b, const char* key, const std::string& def = {});
  static bool Has(const CScriptBlock& b, const char* key) { return b.parameters.count(key) != 0; }
  void ReloadScripts();
  // Reloads every script on the stack and says so in a message box.
  void DebugReload();

  // Update.cpp: one pass of the block loop each; true to start another.
  bool RunPass();
  bool CheckWait();
  bool OtherWaitPass();
  // AlreadyRead.cpp: records the block at the caret before it runs.
  void TrackAlreadyRead(const CScriptBlock& block);
  // RightClick.cpp: the right-click step of the wait checks; true when it
  // moved the caret.
  bool RightClickStep();
  void LeaveRightClick();

  // WaitTags.cpp
  void TagClickWait(CScriptBlock& b, bool internal);
  void TagWait(CScriptBlock& b, bool internal);
  void TagStop(CScriptBlock& b, bool internal);
  void TagExec(CScriptBlock& b, bool internal);

  // ModeTags.cpp
  void TagAutomode(CScriptBlock& b, bool internal);
  void TagSkip(CScriptBlock& b, bool internal);
  void TagAlreadyRead(CScriptBlock& b, bool internal);
  void TagHide(CScriptBlock& b, bool internal);
  void SwitchMode(uint8_t& mode, bool on, bool force, bool allowed, const char* variable, int slotIn);

  // InputTags.cpp
  void TagKeyConfig(CScriptBlock& b, bool internal);
  void TagMouse(CScriptBlock& b, bool internal);
  void TagRClick(CScriptBlock& b, bool internal);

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
  void TagDebugPrint(CScriptBlock& b, bool internal);
  void TagDebug(CScriptBlock& b, bool internal);
  void TagDebugReload(CScriptBlock& b, bool internal);
  void TagCallNative(CScriptBlock& b, bool internal);

  // FileTag.cpp
  void TagFile(CScriptBlock& b, bool internal);

  // LayerTags.cpp
  void TagLyc(CScriptBlock& b, bool internal);
  void TagLyprop(CScriptBlock& b, bool internal);
  void TagLydel(CScriptBlock& b, bool internal);
  void TagLydrag(CScriptBlock& b, bool internal);
  void TagFlip(CScriptBlock& b, bool internal);
  void TagTakess(CScriptBlock& b, bool internal);
  void TagSavess(CScriptBlock& b, bool internal);
  void TagTrans(CScriptBlock& b, bool internal);
  // Removes the layer at id with its descendants (and their records unless
  // replaying); false when there was none.
  bool DeleteLayer(const std::string& id, bool internal);

  // TweenTags.cpp
  void TagLytween(CScriptBlock& b, bool internal);
  void TagLytweendel(CScriptBlock& b, bool internal);
  void TagTweenset(CScriptBlock& b, bool internal);
  void TagTweensetEnd(CScriptBlock& b, bool internal);
  std::shared_ptr<CLayerSet> TweenTarget(const std::string& id) const;

  // EventTags.cpp
  void TagSetOnLayer(CScriptBlock& b, bool internal);
  void TagDelOnLayer(CScriptBlock& b, bool internal);
  void TagSetOnPush(CScriptBlock& b, bool internal);
  void TagDelOnPush(CScriptBlock& b, bool internal);
  void TagSetOnSoundFinish(CScriptBlock& b, bool internal);
  void TagDelOnSoundFinish(CScriptBlock& b, bool internal);
  void TagSetOnSlot(CScriptBlock& b, bool internal);
  void TagDelOnSlot(CScriptBlock& b, bool internal);
  void TagLyevent(CScriptBlock& b, bool internal);
  void RegisterEventTags();
  // Installs on node the handler of kind that fires tag.
  void SetLayerHandler(CLayerSet& node, int kind, bool penetration, const CScriptBlock& tag);
  // Puts the script's tween wait under a new ticket and returns what ends
  // it; a wait ends only by the ticket it is under.
  std::function<void()> StartTweenWait();
  void EndTweenWait(uint32_t ticket);

  std::unordered_map<std::string, Handler> m_tags;
  std::unique_ptr<COrvantaVariables> m_variables;
  std::mt19937 m_random;
  ScriptCharset m_charset = ShiftJis;
  std::string m_bootScript;
  std::map<std::string, SLoadedScript> m_scripts;
  mutable const SLoadedScript* m_lastLoaded = nullptr; // Loaded's last answer
  mutable std::string m_lastLoadedName;
  std::vector<std::unique_ptr<CScriptBlock>> m_scratch; // one per nesting depth
  std::size_t m_depth = 0;                  // handlers running from stored blocks
  std::string m_passFile;                   // RunPass: the file of the block it runs
  std::shared_ptr<const CIni> m_tagIni;
  std::vector<std::string> m_macroFiles;
  CCaret m_caret;
  std::deque<CCaret> m_callStack;
  uint32_t m_frameTime = 0;

  CInput& m_input;
  COrvantaKeyConfig m_keyConfig;
  std::unique_ptr<CStage> m_stage;
  CLayerTweens m_layerTweens;
  std::unique_ptr<CTweenQueue> m_tweenSet;  // the open tweenset block, or null
  std::set<std::string> m_tweenSetIds;      // ids its lytween tags named
  bool m_tweenSetSync = false;              // one of them asked to wait
  uint32_t m_tweenWait = 0;                 // ticket of the tween wait; 0 when none
  uint32_t m_tweenWaits = 0;                // tickets handed out
  std::vector<std::function<void()>> m_deferred;
  std::deque<CScriptBlock> m_handlerQueue;
  CScriptBlock m_slots[SLOT_COUNT];
  std::map<int, CScriptBlock> m_pushHandlers;
  std::map<std::string, CScriptBlock> m_soundFinish;
  uint8_t m_clickConsumed = 0, m_rolloverConsumed = 0; // cleared every frame

  uint8_t m_automode = 0, m_automodeAllowed = 0;
  uint8_t m_commandSkip = 0, m_controlSkip = 0, m_skipAllowed = 1;
  uint8_t m_skipUnread = 0;              // command skip passes unread blocks
  uint8_t m_stopByClick = 1, m_stopByStop = 1;
  std::vector<std::string> m_syncse;     // effects that hold the auto-mode deadline
  std::map<std::string, CIconInfo> m_icons; // by message layer

  uint8_t m_alreadyReadTracking = 1;
  AlreadyReadTable m_alreadyRead;
  uint8_t m_alreadyReadMirror = 0;       // last value of s.status.alreadyread

  uint8_t m_rclickEnabled = 0, m_rclickActive = 0;
  int32_t m_rclickDepth = 0;             // calls made inside the routine
  std::string m_rclickFile = "rclick.iet";
  bool m_rclickServed = false;           // entered or left in this frame
  uint8_t m_rclickRequest = 0, m_hideRequest = 0, m_backlogRequest = 0;
  uint8_t m_hideAllowed = 0;
  std::set<std::string> m_windowSet;     // layers faded out while hidden
  std::string m_shownGlyph;              // id of the glyph on screen
  int32_t m_videoSkipMode = 0;
  int32_t m_debugMode = 0;
  int32_t m_debugLevel = 0;
  std::string m_memoryLog;
  std::string m_caption;
};

} // namespace orvanta
