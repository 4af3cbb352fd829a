// Save data: the files, the tags save, load and autosave, and the
// triggers of the interpreter and the window.
#include "engine/SaveData.h"

#include "app/DynamicVariables.h"
#include "engine/Orvanta.h"
#include "file/SaveFile.h"

#include <algorithm>

namespace orvanta {

namespace {
const char kDamaged[] = "セーブデータが壊れているため読み込めません。";
const char kNotWritten[] = "%s: セーブデータを書き込めませんでした。(%s)";
// The already-read bits a global file may ask for beyond its own size.
constexpr std::size_t kReadBitsSlack = 1 << 20;
} // namespace

CSaveData::CSaveData(COrvanta& engine) : m_engine(engine) {
  CSerializer::RegisterExtension(&m_tweenInfo);
  engine.RegisterTag("save", this, &CSaveData::TagSave);
  engine.RegisterTag("load", this, &CSaveData::TagLoad);
  engine.RegisterTag("autosave", this, &CSaveData::TagAutosave);
}

CSaveData::~CSaveData() { CSerializer::UnregisterExtension(&m_tweenInfo); }

void CSaveData::Reset() { m_autosave = 0; }

// Without a save folder (an engine run outside a game) nothing is read or
// written.
std::string CSaveData::PathOf(const std::string& name) {
  std::string path = CDynamicVariables::Instance().GetString("SaveDataPath");
  if (path.empty()) return path;
  if (path.back() != '/' && path.back() != '\\') path += '/';
  path += name;
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

void CSaveData::SaveGlobal(bool force) {
  COrvantaVariables& vars = m_engine.Variables();
  if (!force && !vars.IsGlobalDirty()) return;
  const CModeTags::CAlreadyRead& record = m_engine.Modes().AlreadyRead();
  std::map<std::string, std::vector<int32_t>> read;
  for (const auto& [file, bits] : record.Files()) read.emplace(file, record.Indexes(file));
  CSerializer global;
  global.WriteContainer(1, read);
  vars.SavePrefixed(global, "g.", 2);
  if (!WriteFile("saveg.dat", 'G', global)) vars.SetGlobalDirty(false);
  CSerializer system;
  vars.SavePrefixed(system, "s.", 1);
  WriteFile("system.dat", 'X', system);
}

std::array<std::string*, 5> CSaveData::LuaNames(COrvanta& engine) {
  CLua::SHandlers& h = engine.Lua().handlers;
  return {&h.onEnterFrame, &h.onClickWait, &h.onClickWaitOut, &h.onSave, &h.onLoad};
}

bool CSaveData::WriteFile(const std::string& name, char type, CSerializer& stream) {
  CLua& lua = m_engine.Lua();
  lua.CallFileHook(lua.handlers.onSave, "onSave", name);
  CBinaryStream::CMemoryInfo bytes = stream.Finish();
  std::string path = PathOf(name), error;
  if (path.empty()) return true;
  if (!WriteSaveFile(path, type, bytes.Data(), bytes.Size(), error)) return false;
  m_engine.Log(1, m_engine.Text(kNotWritten), name.c_str(), error.c_str());
  return true;
}

bool CSaveData::ReadFile(const std::string& name) {
  if (Read(name) != READ_OK) return true;
  CLua& lua = m_engine.Lua();
  lua.CallFileHook(lua.handlers.onLoad, "onLoad", name);
  return false;
}

CSaveData::READ CSaveData::Read(const std::string& name) {
  std::string path = PathOf(name);
  char type = 0;
  std::vector<uint8_t> body;
  if (path.empty() || ReadSaveFile(path, type, body)) return READ_FAILED;
  if (type == 'G' || type == 'X') {
    CGlobal global;
    if (ParseGlobal(type, body.data(), body.size(), global)) return READ_DAMAGED;
    CModeTags::CAlreadyRead& record = m_engine.Modes().AlreadyRead();
    for (const auto& [file, indexes] : global.alreadyRead)
      for (int32_t i : indexes) record.Mark(file, i);
    // Read again through the store, which keeps the dirty flag as it is.
    CSerializer in;
    in.Open(body.data(), body.size());
    m_engine.Variables().LoadPrefixed(in, type == 'G' ? 2 : 1);
  } else if (type == 'S') {
    // A slot met while one is applied (a global file replaced by a slot)
    // would restart the load for ever.
    if (m_applying) return READ_FAILED;
    auto slot = std::make_unique<CSlot>();
    if (ParseSlot(body.data(), body.size(), *slot, m_engine.Charset())) return READ_DAMAGED;
    m_applying = true;
    ApplySlot(*slot, name);
    m_applying = false;
  }
  return READ_OK;
}

// Each already-read index costs a bit of memory: a file may not ask for
// much more than its own size.
bool CSaveData::ParseGlobal(char type, const uint8_t* data, std::size_t n, CGlobal& out) {
  if (n < 4) return true;
  CSerializer in;
  in.Open(data, n);
  if (type == 'G') {
    in.ReadContainer(1, out.alreadyRead);
    in.ReadContainer(2, out.variables);
  } else if (type == 'X') {
    in.ReadContainer(1, out.variables);
  }
  if (in.Faulted()) return true;
  std::size_t bytes = 0;
  for (const auto& [file, indexes] : out.alreadyRead) {
    int32_t top = -1;
    for (int32_t i : indexes) {
      if (i < 0) return true;
      top = std::max(top, i);
    }
    bytes += (std::size_t(top) / 64 + 1) * 8;
  }
  return bytes > kReadBitsSlack + 8 * n;
}

void CSaveData::OnClickWait() {
  if (m_autosave == 2) SaveSlot("autosave.dat", false);
  SaveGlobal(false);
}

void CSaveData::OnExiting() { SaveGlobal(true); }

void CSaveData::OnWindowDestroyed() {
  if (m_autosave != 0) SaveSlot("autosave.dat", true);
  SaveGlobal(true);
}

void CSaveData::OnRightClickEnd() { SaveGlobal(false); }

void CSaveData::TagSave(CScriptBlock& b, bool) {
  if (Has(b, "file")) SaveSlot(Param(b, "file"), true);
  SaveGlobal(true);
}

// b is the interpreter's block, which the load may reuse: work on a copy.
void CSaveData::TagLoad(CScriptBlock& b, bool) {
  SaveGlobal(true);
  CScriptBlock tag = b;
  const std::string file = Param(tag, "file");
  READ result = Read(file);
  if (result == READ_OK) {
    CLua& lua = m_engine.Lua();
    lua.CallFileHook(lua.handlers.onLoad, "onLoad", file);
  }
  if (result == READ_DAMAGED) {
    m_engine.Log(1, tag.ToDiagnostic(m_engine.CurrentFile(), m_engine.Text(kDamaged)));
  } else if (result == READ_OK && Has(tag, "type")) {
    tag.command = "trans";
    m_engine.ExecuteBlock(tag, true);
  }
}

void CSaveData::TagAutosave(CScriptBlock& b, bool) {
  const std::string allow = Param(b, "allow");
  if (allow == "0" || allow == "1" || allow == "2") m_autosave = allow[0] - '0';
}

} // namespace orvanta
