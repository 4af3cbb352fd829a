#include "engine/Orvanta.h"

#include "app/Boot.h"
#include "GRAPHICS/Stage.h"
#include "GRAPHICS/TweenRegistry.h"
#include "app/DynamicVariables.h"
#include "file/PackFile.h"
#include "platform/MessageBox.h"
#include "script/ParameterExpression.h"
#include "util/LocalText.h"

#include <ctime>

namespace orvanta {

COrvanta::COrvanta(IRenderWindow* window)
    : m_tags(11),
      m_variables(std::make_unique<COrvantaVariables>()),
      m_random(static_cast<uint32_t>(std::time(nullptr))),
      m_input(CInput::Create()),
      m_keyConfig(m_input),
      m_stage(std::make_unique<CStage>(window)),
      m_glyphHolder(std::make_shared<COrvantaLayer>()) {
  m_variables->AddQuote('\'');
  m_sound.SetVoiceRecorder([this](const CScriptBlock& b) { m_messages.Record(b, false); });
  m_inputTags.SetRightClickEndHook([this] { m_save.OnRightClickEnd(); });
  m_control.SetResetHook([this] { m_save.SaveGlobal(true); });
}

// Tween completions call back into the engine: no tween outlives it.
COrvanta::~COrvanta() { CTweenRegistry::Instance().Clear(); }

// The first binding of a name stays.
void COrvanta::RegisterTag(const std::string& name, TagHandler handler) {
  m_tags.emplace(name, std::move(handler));
}

bool COrvanta::Initialize() {
  CDynamicVariables& store = CDynamicVariables::Instance();
  m_bootScript = store.GetString("ini.Boot");
  m_charset = ConfiguredCharset();
  m_variables->SetCharset(m_charset);

  HideClickGlyph();
  m_modes.SetAutomodeAllowed(false);
  m_modes.SetSkipAllowed(true);

  m_variables->Erase("");
  while (m_variables->LocalScopeCount()) m_variables->PopLocalScope();

  m_deferred.clear();
  m_macroFiles.assign(1, "macro.iet");
  m_caret = CCaret(m_bootScript, 0);
  m_callStack.clear();
  m_handlerQueue.clear();
  m_backlogRequest = 0;
  m_inputTags.Reset();
  m_save.Reset();
  m_events.Reset();
  m_modes.Reset();
  m_sound.Reset();
  m_stage->ResetLayers();
  m_sliders.Reset();
  m_messages.Reset();
  m_backlog.Reset();
  m_debugMode = store.GetInt("ini.DebugMode");
  m_debugLevel = store.GetInt("ini.DebugLevel");
  m_tagIni = COrvantaParser::LoadTagIni();

  m_variables->SetEngineDefaults();
  m_save.ReadFile("saveg.dat");
  m_save.ReadFile("system.dat");
  SetEngineVariables();
  m_sound.SyncSound();
  m_debugServices.StartServer(store.GetInt("ini.DebugServer"));

  // The caret takes the name the script was found under, so that a boot
  // name given without ".iet" runs.
  std::string name = m_bootScript;
  if (LoadScript(name)) return true;
  m_caret.file = name;
  return false;
}

void COrvanta::SetEngineVariables() {
  CDynamicVariables& store = CDynamicVariables::Instance();
  COrvantaVariables::CEngineInfo info;
  info.dataPath = store.GetString("GameDataPath");
  info.savePath = store.GetString("SaveDataPath");
  m_variables->SetEngineVariables(info);
  // The system file may hold the flag of the last block: the mirror follows.
  m_modes.State().alreadyReadMirror = m_variables->GetInt("s.status.alreadyread") != 0;
}

bool COrvanta::LoadScript(std::string& name) {
  if (m_scripts.count(name)) return false;
  std::string withExtension = name + ".iet";
  if (m_scripts.count(withExtension)) {
    name = std::move(withExtension);
    return false;
  }
  COrvantaPackFile file;
  std::string found = name;
  if (file.Open(found)) {
    found = std::move(withExtension);
    if (file.Open(found)) return true;
  }
  std::string text;
  if (ReadAll(file, text)) return true;
  COrvantaParser parser(m_tagIni);
  parser.Load(std::move(text), m_charset);
  parser.Parse();
  std::unique_ptr<CScript> script = parser.TakeScript();
  m_lua.RunBlocks(*script, found);
  SLoadedScript& loaded = m_scripts[found];
  loaded.script = std::move(script);
  loaded.handlers.assign(loaded.script->NameCount(), nullptr);
  name = std::move(found);
  for (const std::string& message : parser.GetMessages()) Log(1, "%s%s", name.c_str(), message.c_str());
  return false;
}

const COrvanta::SLoadedScript* COrvanta::Loaded(const std::string& file) const {
  if (m_lastLoaded && file == m_lastLoadedName) return m_lastLoaded;
  auto it = m_scripts.find(file);
  if (it == m_scripts.end()) return nullptr;
  m_lastLoadedName = file;
  return m_lastLoaded = &it->second;
}

const COrvanta::BlockList* COrvanta::Blocks(const std::string& file) const {
  const SLoadedScript* loaded = Loaded(file);
  return loaded ? loaded->script.get() : nullptr;
}

void COrvanta::ReloadScripts() {
  m_scripts.clear();
  m_lastLoaded = nullptr;
  m_tagIni = COrvantaParser::LoadTagIni();
  for (const CCaret& c : m_callStack) {
    std::string name = c.file;
    LoadScript(name);
  }
  std::string name = m_caret.file;
  LoadScript(name);
}

void COrvanta::DebugReload() {
  ReloadScripts();
  ShowMessageBox("デバッグ",
                 "読み込み済みのスクリプトを全て破棄し、\n現在のスクリプトを再読み込みしました。\n"
                 "スクリプトを編集した場合は、\n実行位置がずれることによって、\n異常な動作になることがあります。",
                 MB_OK);
}

namespace {
// Values never written to the log.
bool IsSecret(const std::string& key) { return key == "pass" || key == "key"; }
} // namespace

void COrvanta::ExecuteBlock(CScriptBlock& block, bool internal) {
  RunBlock(block, internal, nullptr, 0);
}

CScriptBlock& COrvanta::Scratch() {
  while (m_scratch.size() <= m_depth) m_scratch.push_back(std::make_unique<CScriptBlock>());
  return *m_scratch[m_depth];
}

void COrvanta::Evaluate(std::string& value, const SLoadedScript* loaded, std::size_t index,
                        std::size_t pos) {
  if (value.empty() || value[0] != '$') return;
  if (loaded)
    loaded->script->Evaluate(index, pos, *m_variables, value);
  else
    value = EvaluateParameter(*m_variables, value);
}

// The trace line shows each value as written, then what it evaluated to.
void COrvanta::EvaluateTraced(CScriptBlock& block, const SLoadedScript* loaded, std::size_t index) {
  std::string shown;
  std::size_t pos = 0;
  for (auto& [key, value] : block.parameters) {
    bool shownKey = key.empty() || key[0] != '\v';
    bool secret = shownKey && IsSecret(key);
    if (shownKey) {
      shown += ' ';
      shown += key;
      shown += "=\"";
      shown += secret ? "***" : value;
      shown += '"';
    }
    bool evaluated = !value.empty() && value[0] == '$';
    Evaluate(value, loaded, index, pos++);
    if (shownKey && evaluated) {
      shown += '(';
      shown += secret ? "***" : value;
      shown += ')';
    }
  }
  if (block.line < 1)
    Log(3, "%s%s", block.command.c_str(), shown.c_str());
  else
    Log(3, "%s(%d): %s%s", m_caret.file.c_str(), block.line, block.command.c_str(), shown.c_str());
}

void COrvanta::RunBlock(CScriptBlock& block, bool internal, const SLoadedScript* loaded,
                        std::size_t index) {
  if (block.command.empty()) return;
  if (m_debugMode != 0 && m_debugLevel >= 3 && !internal && block.command[0] != '\v') {
    EvaluateTraced(block, loaded, index);
  } else {
    std::size_t pos = 0;
    for (auto& [key, value] : block.parameters) Evaluate(value, loaded, index, pos++);
  }
  const TagHandler* handler = nullptr;
  const TagHandler** cached = nullptr;
  if (loaded) {
    cached = &loaded->handlers[loaded->script->CommandId(index)];
    handler = *cached;
  }
  if (!handler) {
    // Entries of the tag table are never replaced or erased: the pointer
    // stays valid for the engine's life.
    auto it = m_tags.find(block.command);
    if (it != m_tags.end()) handler = &it->second;
    if (cached) *cached = handler;
  }
  // Tags from Lua (line -1) and replayed ones pass by the filter. It runs
  // Lua, which may unload this script: the handler is found before.
  if (!internal && block.line != -1 && m_lua.HasFilter()) {
    bool handled;
    ++m_depth;
    bool failed = m_lua.FilterTag(block, handled);
    --m_depth;
    if (failed)
      Log(1, "[Lua] TagFilter %s: %s", block.command.c_str(), m_lua.LastError().c_str());
    else if (handled)
      return;
  }
  if (!handler) return CallMacro(block);
  // A handler may run stored blocks in turn, and may even unload this
  // script: nothing of it is used past this point.
  ++m_depth;
  (*handler)(block, internal);
  --m_depth;
}

// A macro is a label of that name in one of the macro files; the first
// file that has it wins. The tag's parameters become locals of the call.
void COrvanta::CallMacro(const CScriptBlock& block) {
  for (std::size_t i = 0; i < m_macroFiles.size(); ++i) {
    if (Call(m_macroFiles[i], block.command)) continue;
    COrvantaVariables* scope = m_variables->GetLocalScope();
    for (const auto& [key, value] : block.parameters) scope->SetString(key, value);
    return;
  }
  Log(1, Text("%s(%d): [%s] 未知のタグ、または未定義のマクロです。"), m_caret.file.c_str(), block.line,
      block.command.c_str());
}

bool COrvanta::Jump(std::string file, const std::string& label) {
  if (file.empty()) file = m_caret.file;
  if (LoadScript(file)) return true;
  int32_t index = 0;
  if (!label.empty()) {
    const CScript* script = Blocks(file);
    if (!script) return true;
    auto it = script->Labels().find(label);
    if (it == script->Labels().end()) return true;
    index = it->second;
  }
  m_caret.Reset(std::move(file), index);
  HideClickGlyph();
  return false;
}

// The caret moves onto the stack; Jump sets every member of the new one.
bool COrvanta::Call(const std::string& file, const std::string& label) {
  m_callStack.push_back(std::move(m_caret));
  if (Jump(file.empty() ? m_callStack.back().file : file, label)) {
    m_caret = std::move(m_callStack.back());
    m_callStack.pop_back();
    return true;
  }
  m_inputTags.OnCall();
  m_variables->PushLocalScope();
  return false;
}

bool COrvanta::Return() {
  if (m_callStack.empty()) return true;
  m_caret = std::move(m_callStack.back());
  m_callStack.pop_back();
  m_inputTags.OnReturn();
  m_variables->PopLocalScope();
  return false;
}

} // namespace orvanta
