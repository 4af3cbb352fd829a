/*
 * Keeps the block list of a growable byte stream: writes fill the last block and then open a
 * larger one, while Prepend and Append move whole blocks between streams without copying bytes.
 * Reading needs one block, so Take, Read and Release go through Flatten, which merges the list.
 * While a stream is written, the last block's m_size is its capacity; each step that stops writing
 * into that block first cuts its size to the used bytes.
 */
#include "file/BinaryStream.h"

#include <algorithm>
#include <cstring>

namespace orvanta {

using CMemoryInfo = CBinaryStream::CMemoryInfo;

// The source is left empty and not owning, so its destructor frees nothing.
CMemoryInfo::CMemoryInfo(CMemoryInfo&& o) noexcept
    : m_size(o.m_size), m_data(o.m_data), m_owns(o.m_owns) {
  o.m_size = 0;
  o.m_data = nullptr;
  o.m_owns = false;
}

CMemoryInfo& CMemoryInfo::operator=(CMemoryInfo&& o) noexcept {
  if (this != &o) {
    // The old bytes are freed only when owned; a view's bytes belong to someone else.
    if (m_owns) delete[] m_data;
    m_size = o.m_size;
    m_data = o.m_data;
    m_owns = o.m_owns;
    o.m_size = 0;
    o.m_data = nullptr;
    o.m_owns = false;
  }
  return *this;
}

CMemoryInfo::~CMemoryInfo() {
  if (m_owns) delete[] m_data;
}

void CBinaryStream::WriteSplit(const void* bytes, size_t n) {
  if (n == 0) return;
  const uint8_t* src = static_cast<const uint8_t*>(bytes);
  // Example: 300 bytes free and n = 1000: 300 go into the last block, which then shrinks to its
  // used size, and the other 700 start a new block.
  size_t fit = std::min(n, m_lastFree);
  if (fit > 0) {
    std::memcpy(m_blocks.back().m_data + m_lastUsed, src, fit);
    m_lastUsed += fit;
    m_lastFree -= fit;
  }
  if (fit < n) {
    // The full last block shrinks to its used bytes; the rest goes to a
    // new block.
    size_t prev = 0;
    // With no block yet, prev stays 0 and the first block gets max(n, 1024) bytes.
    if (!m_blocks.empty()) {
      m_blocks.back().m_size = m_lastUsed;
      prev = m_lastUsed;
    }
    // Example: 4096 bytes used in the last block and n = 100 give a new block of 8192 bytes.
    size_t cap = std::max({2 * prev, n, size_t(1024)});
    m_blocks.emplace_back(new uint8_t[cap], cap, true);
    std::memcpy(m_blocks.back().m_data, src + fit, n - fit);
    m_lastUsed = n - fit;
    m_lastFree = cap - m_lastUsed;
  }
  m_size += n;
  m_pos = m_size;
}

void CBinaryStream::Prepend(CBinaryStream& other) {
  if (&other == this || other.m_size == 0) return;
  if (m_blocks.empty()) {
    Append(other);
    return;
  }
  // Other's last block ends up in the middle, so it is cut to its used bytes; this stream's last
  // block stays the write target.
  other.m_blocks.back().m_size = other.m_lastUsed;
  m_blocks.insert(m_blocks.begin(), std::make_move_iterator(other.m_blocks.begin()),
                  std::make_move_iterator(other.m_blocks.end()));
  m_size += other.m_size;
  m_pos = m_size;
  other.Clear();
}

void CBinaryStream::Append(CBinaryStream& other) {
  if (&other == this || other.m_size == 0) return;
  if (!m_blocks.empty()) m_blocks.back().m_size = m_lastUsed;
  for (auto& b : other.m_blocks) m_blocks.push_back(std::move(b));
  // The appended stream's last block becomes the write target, with its free space.
  m_lastUsed = other.m_lastUsed;
  m_lastFree = other.m_lastFree;
  m_size += other.m_size;
  m_pos = m_size;
  other.m_blocks.clear();
  other.Clear();
}

CMemoryInfo CBinaryStream::Flatten() {
  if (m_blocks.empty()) return {};
  // A single block is returned without copying, even when its capacity is larger than m_size.
  if (m_blocks.size() > 1) {
    m_blocks.back().m_size = m_lastUsed;
    uint8_t* all = new uint8_t[m_size];
    size_t at = 0;
    for (auto& b : m_blocks) {
      std::memcpy(all + at, b.m_data, b.m_size);
      at += b.m_size;
    }
    m_blocks.clear();
    m_blocks.emplace_back(all, m_size, true);
    m_lastUsed = m_size;
    m_lastFree = 0;
  }
  return CMemoryInfo(m_blocks.back().m_data, m_size, false);
}

CMemoryInfo CBinaryStream::Release() {
  Flatten();
  CMemoryInfo out;
  if (!m_blocks.empty()) {
    CMemoryInfo& b = m_blocks.back();
    // An owned block is moved out without copying; a view made by Assign is copied into a new
    // owning block.
    if (b.m_owns) {
      out = std::move(b);
    } else {
      out = CMemoryInfo(new uint8_t[m_size], m_size, true);
      std::memcpy(out.m_data, b.m_data, m_size);
    }
    // An owned single block may still carry its capacity as its size, so the size is set to the
    // stream's bytes.
    out.m_size = m_size;
  }
  Clear();
  return out;
}

void CBinaryStream::Assign(const void* bytes, size_t n) {
  Clear();
  if (n == 0 || !bytes) return;
  // The block never owns these bytes and is never written into.
  m_blocks.emplace_back(static_cast<uint8_t*>(const_cast<void*>(bytes)), n, false);
  m_size = n;
  m_lastUsed = n;
}

const uint8_t* CBinaryStream::Take(size_t n) {
  if (n > Remaining()) return nullptr;
  if (n == 0) return nullptr;
  // After Flatten the stream is one block, so m_pos indexes straight into it.
  Flatten();
  const uint8_t* p = m_blocks.back().m_data + m_pos;
  m_pos += n;
  return p;
}

bool CBinaryStream::Read(void* dest, size_t n) {
  if (n > Remaining()) return true;
  if (n == 0) return false;
  // A read of 0 bytes succeeds without calling Take, which would return null.
  std::memcpy(dest, Take(n), n);
  return false;
}

bool CBinaryStream::Seek(size_t pos) {
  if (pos > m_size) return true;
  m_pos = pos;
  return false;
}

void CBinaryStream::Clear() {
  m_blocks.clear();
  m_size = m_pos = m_lastUsed = m_lastFree = 0;
}

// The last block's size is its capacity while it is being written into.
void CBinaryStream::Reuse() {
  // A view, or no block at all, leaves nothing to reuse, so the stream is only cleared.
  if (m_blocks.empty() || !m_blocks.back().m_owns) return Clear();
  if (m_blocks.size() > 1) {
    CMemoryInfo last = std::move(m_blocks.back());
    m_blocks.clear();
    m_blocks.push_back(std::move(last));
  }
  m_size = m_pos = m_lastUsed = 0;
  m_lastFree = m_blocks.back().m_size;
}

void CBinaryStream::AppendCopy(const CBinaryStream& other) {
  for (std::size_t i = 0; i < other.m_blocks.size(); ++i) {
    const CMemoryInfo& b = other.m_blocks[i];
    // Other's last block counts only its used bytes, since its size may be its capacity.
    Write(b.m_data, i + 1 == other.m_blocks.size() ? other.m_lastUsed : b.m_size);
  }
}

} // namespace orvanta
