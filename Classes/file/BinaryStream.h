// Growable byte buffer: written as a list of blocks that grow geometrically
// (bytes already written never move), flattened into one block for reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orvanta {

class CBinaryStream {
public:
  // A byte block; frees its bytes on destruction only when it owns them.
  class CMemoryInfo {
  public:
    CMemoryInfo() = default;
    CMemoryInfo(uint8_t* data, size_t size, bool owns)
        : m_size(size), m_data(data), m_owns(owns) {}
    CMemoryInfo(CMemoryInfo&& o) noexcept;
    CMemoryInfo& operator=(CMemoryInfo&& o) noexcept;
    CMemoryInfo(const CMemoryInfo&) = delete;
    CMemoryInfo& operator=(const CMemoryInfo&) = delete;
    ~CMemoryInfo();

    uint8_t* Data() const { return m_data; }
    size_t Size() const { return m_size; }
    bool Owns() const { return m_owns; }

  private:
    friend class CBinaryStream;
    size_t m_size = 0;
    uint8_t* m_data = nullptr;
    bool m_owns = false;
  };

  CBinaryStream() = default;
  CBinaryStream(const CBinaryStream&) = delete;
  CBinaryStream& operator=(const CBinaryStream&) = delete;
  virtual ~CBinaryStream() = default;

  // Appends n bytes. A full last block is followed by a new one of
  // max(2 * bytes used in the last block, n, 1024) bytes; a write that
  // does not fit is split between the two.
  void Write(const void* bytes, size_t n) {
    if (n <= m_lastFree && n != 0) {
      std::memcpy(m_blocks.back().m_data + m_lastUsed, bytes, n);
      Wrote(n);
    } else {
      WriteSplit(bytes, n);
    }
  }
  // Appends v little-endian.
  void WriteU32(uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    Write(b, 4);
  }
  // Move all bytes of other to the front / the end of this stream;
  // other is left empty.
  void Prepend(CBinaryStream& other);
  void Append(CBinaryStream& other);
  // Copies the blocks into one, which becomes the only block; returns a
  // view of it (not owning), valid until the stream next changes.
  CMemoryInfo Flatten();
  // Flattens and hands the bytes over to the caller (an owning block,
  // copied when the stream does not own them); the stream is emptied.
  CMemoryInfo Release();
  // Empties the stream and reads the n bytes at bytes, which are not
  // copied: they must stay valid while the stream uses them.
  void Assign(const void* bytes, size_t n);
  // Copies n bytes from the position and advances. With fewer than n
  // bytes left, copies nothing, does not move and returns true.
  bool Read(void* dest, size_t n);
  // The next n bytes without copying them, moving past them; nullptr when
  // n is 0 or fewer remain. Valid until the stream next changes.
  const uint8_t* Take(size_t n);

  size_t Tell() const { return m_pos; }
  size_t Size() const { return m_size; }
  size_t Remaining() const { return m_size - m_pos; }
  // Moves the position; a position past the end fails (returns true)
  // and leaves the position where it was.
  bool Seek(size_t pos);
  void Clear();
  // Empties the stream but keeps its last block (when owned) for the
  // next writes, so a stream used again and again stops allocating.
  void Reuse();
  // Appends a copy of every byte of other.
  void AppendCopy(const CBinaryStream& other);

private:
  void WriteSplit(const void* bytes, size_t n);
  void Wrote(size_t n) {
    m_lastUsed += n;
    m_lastFree -= n;
    m_size += n;
    m_pos = m_size;
  }

  std::vector<CMemoryInfo> m_blocks; // all but the last hold exactly their used bytes
  size_t m_size = 0;                 // bytes in the stream
  size_t m_pos = 0;                  // write end, or read position
  size_t m_lastUsed = 0;             // bytes used in the last block
  size_t m_lastFree = 0;             // bytes still free in it
};

} // namespace orvanta
