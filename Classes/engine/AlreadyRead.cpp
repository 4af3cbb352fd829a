// The already-read record: every block index ever executed, by file. The
// mirror keeps s.status.alreadyread from being written for every block.
#include "engine/ModeTags.h"

#include <string_view>

namespace orvanta {

CModeTags::CAlreadyRead& CModeTags::CAlreadyRead::operator=(const CAlreadyRead& other) {
  m_files = other.m_files;
  m_lastFile = nullptr;
  m_last = nullptr;
  return *this;
}

bool CModeTags::CAlreadyRead::Mark(const std::string& file, int32_t index) {
  if (!m_last || file != *m_lastFile) {
    auto it = m_files.try_emplace(file).first;
    m_lastFile = &it->first;
    m_last = &it->second;
  }
  std::size_t i = static_cast<std::size_t>(index);
  if (i / 64 >= m_last->size()) m_last->resize(i / 64 + 1);
  uint64_t& word = (*m_last)[i / 64];
  const uint64_t bit = uint64_t(1) << (i % 64);
  if (word & bit) return true;
  word |= bit;
  return false;
}

bool CModeTags::CAlreadyRead::Has(const std::string& file, int32_t index) const {
  auto it = m_files.find(file);
  if (it == m_files.end() || index < 0) return false;
  std::size_t i = static_cast<std::size_t>(index);
  return i / 64 < it->second.size() && (it->second[i / 64] >> (i % 64) & 1);
}

std::vector<int32_t> CModeTags::CAlreadyRead::Indexes(const std::string& file) const {
  std::vector<int32_t> out;
  auto it = m_files.find(file);
  if (it == m_files.end()) return out;
  const Bits& bits = it->second;
  for (std::size_t w = 0; w < bits.size(); ++w)
    for (std::size_t b = 0; b < 64; ++b)
      if (bits[w] >> b & 1) out.push_back(static_cast<int32_t>(w * 64 + b));
  return out;
}

// The table is kept in "saveg.dat" once save data exists.
bool CModeTags::TrackAlreadyRead(const CScriptBlock& block) {
  if (!m_state.alreadyReadTracking || std::string_view(block.command) == "alreadyread") return false;
  IEngineCore::CCaret& caret = m_core.Caret();
  if (caret.index < 0) return false; // outside every script: nothing to record
  if (m_state.alreadyRead.Mark(caret.file, caret.index)) {
    if (m_state.alreadyReadMirror == 0) {
      m_core.Variables().SetInt("s.status.alreadyread", 1);
      m_state.alreadyReadMirror = 1;
    }
    return false;
  }
  if (m_state.alreadyReadMirror == 1) {
    m_core.Variables().SetInt("s.status.alreadyread", 0);
    m_state.alreadyReadMirror = 0;
  }
  // Last: its handler may move the caret. Only a switch runs one.
  if (m_state.skipUnread || !m_state.commandSkip) return false;
  std::string file = caret.file;
  const int32_t index = caret.index;
  SetCommandSkip(false, false);
  return caret.file != file || caret.index != index || !caret.pending.empty();
}

} // namespace orvanta
