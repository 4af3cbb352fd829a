#include "engine/SaveData.h"

#include "engine/Orvanta.h"

namespace orvanta {

// Placeholder until save data lands.
CSaveData::CSaveData(COrvanta& engine) : m_engine(engine) {
  CSerializer::RegisterExtension(&m_tweenInfo);
}
CSaveData::~CSaveData() { CSerializer::UnregisterExtension(&m_tweenInfo); }
void CSaveData::Reset() { m_autosave = 0; }
void CSaveData::SaveGlobal(bool) {}
void CSaveData::SaveSlot(const std::string&, bool) {}
bool CSaveData::ReadFile(const std::string&) { return true; }
bool CSaveData::WriteFile(const std::string&, char, CSerializer&) { return true; }
void CSaveData::OnClickWait() {}
void CSaveData::OnExiting() {}
void CSaveData::OnWindowDestroyed() {}
void CSaveData::OnRightClickEnd() {}
void CSaveData::TagSave(CScriptBlock&, bool) {}
void CSaveData::TagLoad(CScriptBlock&, bool) {}
void CSaveData::TagAutosave(CScriptBlock&, bool) {}

} // namespace orvanta
