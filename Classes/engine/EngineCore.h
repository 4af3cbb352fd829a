// What a tag family sees of the interpreter: the caret and its states,
// control transfer, the handler gate, variables, the stage, input, the log
// and the tag table. COrvanta implements it; each family holds a reference.
#pragma once

#include "file/Serializer.h"
#include "input/KeyConfig.h"
#include "script/Script.h"
#include "script/ScriptBlock.h"
#include "script/VarTag.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

class CInput;
class CStage;

// The parameter's value, or def when absent.
std::string Param(const CScriptBlock& b, const char* key, const std::string& def = {});
inline bool Has(const CScriptBlock& b, const char* key) { return b.parameters.count(key) != 0; }
// The parameter's value without a copy, empty when absent.
inline std::string_view ParamView(const CScriptBlock& b, std::string_view key) {
  auto it = b.parameters.find(key);
  return it == b.parameters.end() ? std::string_view() : std::string_view(it->second);
}

class IEngineCore : public CVarTag::IHost {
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
    // As *this = CCaret(f, i), keeping the buffers it holds.
    void Reset(std::string f, int32_t i);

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

  using TagHandler = std::function<void(CScriptBlock&, bool internal)>;
  using BlockList = CScript;

  // Binds a tag name to a handler; a later binding of the name is ignored.
  virtual void RegisterTag(const std::string& name, TagHandler handler) = 0;
  // Binds name to a member function of a family.
  template <class T>
  void RegisterTag(const std::string& name, T* family, void (T::*tag)(CScriptBlock&, bool)) {
    RegisterTag(name, [family, tag](CScriptBlock& b, bool internal) { (family->*tag)(b, internal); });
  }

  virtual CCaret& Caret() = 0;
  virtual const std::vector<CCaret>& CallStack() const = 0;
  // Enters state s with the actions that belong to it.
  virtual void SetState(int32_t s) = 0;
  // The time of the current frame (ms).
  virtual uint32_t FrameTime() const = 0;

  // True on failure (Return: when the call stack was empty).
  virtual bool Jump(std::string file, const std::string& label) = 0;
  virtual bool Call(const std::string& file, const std::string& label) = 0;
  virtual bool Return() = 0;
  virtual void ExecuteBlock(CScriptBlock& block, bool internal) = 0;
  // The blocks of a loaded script, or null.
  virtual const BlockList* Blocks(const std::string& file) const = 0;
  // Restarts on the boot script; true when it cannot be loaded.
  virtual bool Initialize() = 0;
  virtual std::vector<std::string>& MacroFiles() = 0;
  // Reloads every script on the stack and says so in a message box.
  virtual void DebugReload() = 0;
  virtual void SetDebug(int32_t mode, int32_t level) = 0;
  virtual int32_t DebugMode() const = 0;
  virtual int32_t DebugLevel() const = 0;
  // Asks the next wait checks to open the backlog.
  virtual void RequestBacklog() = 0;
  // Skipping is allowed and command or control skip is on.
  virtual bool IsSkipping() const = 0;
  // Takes the click-wait glyph off the screen.
  virtual void HideClickGlyph() = 0;
  // The name of the current message layer.
  virtual const std::string& MessageLayerName() const = 0;

  // Runs a fired handler now, or holds it until the state allows.
  virtual void OfferHandler(const CScriptBlock& tag) = 0;
  // Jumps or calls as the handler tag says and queues its handler tag.
  // True on failure.
  virtual bool RunHandler(const CScriptBlock& tag) = 0;

  virtual CStage& Stage() = 0;
  virtual CInput& Input() = 0;
  virtual COrvantaKeyConfig& KeyConfig() = 0;

  // Whether a line of level would be written.
  virtual bool Logs(int level) const = 0;
  using CVarTag::IHost::Log;
  // A formatted line, as Log(level, text).
  void Log(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // A fixed UTF-8 text in the script charset, for formats and messages.
  const char* Text(std::string_view utf8) const;
};

} // namespace orvanta
