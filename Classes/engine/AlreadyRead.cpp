// The already-read record: every block index ever executed, by file. The
// mirror keeps s.status.alreadyread from being written for every block.
#include "engine/ModeTags.h"

namespace orvanta {

// The table is kept in "saveg.dat" once save data exists.
void CModeTags::TrackAlreadyRead(const CScriptBlock& block) {
  if (!m_state.alreadyReadTracking || block.command == "alreadyread") return;
  const IEngineCore::CCaret& caret = m_core.Caret();
  std::set<int32_t>& read = m_state.alreadyRead[caret.file];
  if (!read.count(caret.index)) {
    read.insert(caret.index);
    if (m_state.alreadyReadMirror == 1) {
      m_core.Variables().SetInt("s.status.alreadyread", 0);
      m_state.alreadyReadMirror = 0;
    }
    // Last: its handler may move the caret.
    if (!m_state.skipUnread) SetCommandSkip(false, false);
  } else if (m_state.alreadyReadMirror == 0) {
    m_core.Variables().SetInt("s.status.alreadyread", 1);
    m_state.alreadyReadMirror = 1;
  }
}

} // namespace orvanta
