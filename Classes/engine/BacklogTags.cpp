#include "engine/BacklogTags.h"

namespace orvanta {

// Placeholder until the backlog lands.
CBacklogTags::CBacklogTags(IEngineCore& core, CMessageTags& messages, CSoundTags& sound)
    : m_core(core), m_messages(messages), m_sound(sound) {
  m_backlog = std::make_shared<CBackLog>(nullptr, nullptr, 0, 0);
}
CBacklogTags::~CBacklogTags() = default;
void CBacklogTags::Reset() { m_state = CState(); }
void CBacklogTags::Renew() {}
void CBacklogTags::WritePage(const std::string&) {}
bool CBacklogTags::Enter() { return false; }
bool CBacklogTags::Step(bool, bool, bool) { return true; }
void CBacklogTags::TagWriteBacklog(CScriptBlock&, bool) {}
void CBacklogTags::TagBacklog(CScriptBlock&, bool) {}
void CBacklogTags::TagBacklogLayer(CScriptBlock&, bool) {}

} // namespace orvanta
