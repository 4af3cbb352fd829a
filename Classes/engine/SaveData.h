// Save data: the global file "saveg.dat" (g. variables and the
// already-read record), the system file "system.dat" (s. variables) and
// save slots. A slot holds the interpreter, the variables and the records
// of the tags that built the screen; loading restarts the engine, restores
// them and replays the records. Tags: save, load, autosave.
//
// The records themselves are kept by the families that fill them (message
// records and font stacks by the message family, layer records by the
// stage, looping sounds by the sound family); this class writes and
// restores them.
//
// A slot is read whole and checked before anything of the running game
// changes (LoadSlot.cpp); the blocks it would replay or run later pass the
// replay filter first (SaveFilter.cpp).
#pragma once

#include "GRAPHICS/OrvantaLayer.h"
#include "engine/BacklogTags.h"
#include "engine/EngineCore.h"
#include "engine/InputTags.h"
#include "engine/MessageTags.h"
#include "engine/ModeTags.h"
#include "file/Serializer.h"
#include "script/OrvantaVariables.h"
#include "text/TweenInfoSerializer.h"

#include <any>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace orvanta {

class COrvanta;

class CSaveData {
public:
  using CTweenInfoSerializer = ::orvanta::CTweenInfoSerializer;
  using CCaret = IEngineCore::CCaret;
  using AnyList = std::vector<std::any>;
  using BlockMap = std::map<std::string, CScriptBlock>;

  // Slot field ids.
  enum FIELD : uint32_t {
    AUTOMODE_ALLOWED = 1, ICONS = 19, SKIP_ALLOWED = 2, KEY_CONFIG = 65, MACRO_FILES = 36,
    ALREADY_READ_TRACKING = 71, CARET = 3, CALL_STACK = 4, RCLICK_ENABLED = 6, RCLICK_FILE = 51,
    RCLICK_ACTIVE = 7, RCLICK_DEPTH = 8, AUTOSAVE = 5, DEBUG_MODE = 9, DEBUG_LEVEL = 39,
    STOP_BY_CLICK = 57, STOP_BY_STOP = 58, SYNCSE = 35, SKIP_UNREAD = 68, MESSAGE_LAYER = 11,
    MESSAGE_STACK = 12, DEFAULT_FONT = 63, TWEEN_IN = 13, TWEEN_OUT = 14, TWEEN_SHOW = 59,
    TWEEN_HIDE = 60, HIDE_ALLOWED = 15, WINDOW_SET = 16, BACKLOG_LAYER = 62,
    DEFAULT_BACKLOG = 52, INCLUDE_FONT = 61, BACKLOG_ALLOWED = 17, BACKLOG_HIDE = 37,
    COMPANIONS = 20, GLYPHS = 18, PUSH = 56, SLOT_FIRST = 40, SLOT_DIRCHG = 33,
    LUA_ENTER_FRAME = 34, LUA_CLICK_WAIT = 38, LUA_CLICK_WAIT_OUT = 50, LUA_SAVE = 69,
    LUA_LOAD = 70, MESSAGE_RECORDS = 24, FONT_STACKS = 25, SETTINGS = 66, PENDING_SETTINGS = 67,
    LAYER_RECORDS = 26, LOOP_EFFECTS = 53, LOOP_MUSIC_PRESENT = 28, LOOP_MUSIC = 29,
    VARIABLES = 30, ATTACHED = 64, BACKLOG = 31,
  };

  // A slot as read, checked and filtered, before it is applied.
  struct CSlot {
    uint8_t automodeAllowed = 0, skipAllowed = 1, alreadyReadTracking = 1;
    std::map<std::string, CModeTags::CIconInfo> icons;
    std::vector<std::string> macroFiles{"macro.iet"};
    bool hasCaret = false, hasDebug = false; // else start-up's stay
    CCaret caret;
    std::deque<CCaret> callStack;
    CInputTags::CState input;
    int32_t autosave = 0, debugMode = 0, debugLevel = 0;
    uint8_t stopByClick = 1, stopByStop = 1, skipUnread = 0;
    std::vector<std::string> syncse;
    std::string messageLayer;
    std::deque<std::string> messageStack;
    CFontProperty defaultFont;
    std::map<std::string, AnyList> tweens[4]; // in, out, show, hide
    uint8_t hideAllowed = 0;
    std::set<std::string> windowSet;
    CBacklogTags::CState backlog;
    uint8_t defaultBacklog = 0;
    std::map<std::string, CMessageTags::CGlyphInfo> glyphs;
    std::map<int32_t, CScriptBlock> push;
    CScriptBlock slots[11]; // 40 to 49, then 33
    std::string lua[5];     // 34, 38, 50, 69, 70
    uint8_t luaPresent = 0; // bit i: lua[i] was in the slot
    std::map<std::string, std::vector<CScriptBlock>> messageRecords;
    std::map<std::string, CMessageTags::FontStack> fontStacks;
    BlockMap settings, pendingSettings;
    CLayerRecords::Map layerRecords;
    BlockMap loopEffects;
    uint8_t loopMusicPresent = 0;
    CScriptBlock loopMusic;
    std::unique_ptr<COrvantaVariables> variables;
    std::vector<std::string> attached;
    bool hasBacklog = false;
    std::vector<uint8_t> body;          // the stream, for the backlog's own read
    std::vector<CScriptBlock> refused;  // dropped by the replay filter, in order
  };

  // The global file (type 'G') or the system file (type 'X') as read.
  struct CGlobal {
    std::map<std::string, std::vector<int32_t>> alreadyRead;
    std::map<std::string, std::string> variables;
  };

  // Registers the text-animation extension for as long as it lives.
  explicit CSaveData(COrvanta& engine);
  ~CSaveData();
  CSaveData(const CSaveData&) = delete;
  CSaveData& operator=(const CSaveData&) = delete;

  // Start values (engine restart): autosave off.
  void Reset();

  // Writes "saveg.dat" and "system.dat" when forced or a g. variable changed.
  void SaveGlobal(bool force);
  // Writes a slot of the running game under name (in the save folder).
  void SaveSlot(const std::string& name, bool withBacklog);
  // Reads a global, system or slot file; true when it was not read.
  bool ReadFile(const std::string& name);
  // Writes header and finished stream; true when the file was not written
  // (the old file, if any, is then unchanged).
  bool WriteFile(const std::string& name, char type, CSerializer& stream);

  // Parses a slot's stream (the bytes after the header) into slot, with
  // the replay filter applied. True when the stream is damaged: slot is
  // then of no use. Nothing outside slot is touched.
  static bool ParseSlot(const uint8_t* data, std::size_t n, CSlot& slot,
                        ScriptCharset charset = ShiftJis);
  // The same for the stream of a global (type 'G') or system ('X') file.
  static bool ParseGlobal(char type, const uint8_t* data, std::size_t n, CGlobal& out);
  // Whether the replay filter lets a block from a slot run: its command is
  // one of allowed (or any command when allowed is null), and neither the
  // command nor its handler parameter names a refused tag.
  static bool Allowed(const CScriptBlock& b, const std::set<std::string, std::less<>>* allowed);

  // The triggers of the frame update and the window.
  void OnClickWait();       // states 1 and 3 entered while not skipping
  void OnExiting();         // state 12 entered
  void OnWindowDestroyed(); // the window closes while not exiting
  void OnRightClickEnd();   // the right-click routine returned

  int32_t AutosaveMode() const { return m_autosave; }

private:
  // How a read went.
  enum READ { READ_OK, READ_FAILED, READ_DAMAGED };

  void TagSave(CScriptBlock& b, bool internal);
  void TagLoad(CScriptBlock& b, bool internal);
  void TagAutosave(CScriptBlock& b, bool internal);

  READ Read(const std::string& name);
  // SaveFilter.cpp: drops what a replay must not run into slot.refused.
  static void Filter(CSlot& slot);
  // The path of name in the save folder (backslashes become '/').
  static std::string PathOf(const std::string& name);
  // SaveSlot.cpp: every slot field in order.
  void WriteSlot(CSerializer& out, bool withBacklog) const;
  // LoadSlot.cpp: the load steps with a checked slot read from name.
  void ApplySlot(CSlot& slot, const std::string& name);
  void RepairPositions();
  void Replay(const CScriptBlock& b);

  // The Lua handler names of fields 34, 38, 50, 69 and 70, in that order.
  static std::array<std::string*, 5> LuaNames(COrvanta& engine);

  COrvanta& m_engine;
  CTweenInfoSerializer m_tweenInfo;
  int32_t m_autosave = 0;
  bool m_applying = false; // a slot is being applied
};

} // namespace orvanta
