// The already-read record: every block index ever executed, by file. The
// mirror keeps s.status.alreadyread from being written for every block.
#include "engine/Orvanta.h"

namespace orvanta {

// The table is kept in "saveg.dat" once save data exists.
void COrvanta::TrackAlreadyRead(const CScriptBlock& block) {
  if (!m_alreadyReadTracking || block.command == "alreadyread") return;
  std::set<int32_t>& read = m_alreadyRead[m_caret.file];
  if (!read.count(m_caret.index)) {
    read.insert(m_caret.index);
    if (m_alreadyReadMirror == 1) {
      m_variables->SetInt("s.status.alreadyread", 0);
      m_alreadyReadMirror = 0;
    }
    // Last: its handler may move the caret.
    if (!m_skipUnread) SetCommandSkip(false, false);
  } else if (m_alreadyReadMirror == 0) {
    m_variables->SetInt("s.status.alreadyread", 1);
    m_alreadyReadMirror = 1;
  }
}

} // namespace orvanta
