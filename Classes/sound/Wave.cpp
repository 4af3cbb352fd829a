#include "sound/Wave.h"

#include "file/File.h"

#include <algorithm>
#include <cstring>

namespace orvanta {

namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return U16(p) | static_cast<uint32_t>(U16(p + 2)) << 16; }

bool ReadAt(CFile& f, int64_t pos, void* buffer, int n) {
  return f.Seek(pos, 0) == 0 && f.Read(buffer, n) == n;
}

// Four printable ASCII bytes at pos: what a chunk id looks like.
bool IdAt(CFile& f, int64_t pos) {
  uint8_t id[4];
  if (!ReadAt(f, pos, id, 4)) return false;
  return std::all_of(id, id + 4, [](uint8_t c) { return c >= 0x20 && c < 0x7f; });
}

struct Chunk {
  int64_t body;
  uint32_t size;
};

// Walks the chunks from pos to the first one named id. Chunks passed over
// must lie within the file. True when there is none.
bool FindChunk(CFile& f, int64_t pos, int64_t fileSize, const char* id, Chunk& out) {
  for (;;) {
    uint8_t h[8];
    if (pos + 8 > fileSize || !ReadAt(f, pos, h, 8)) return true;
    out = {pos + 8, U32(h + 4)};
    if (std::memcmp(h, id, 4) == 0) return false;
    int64_t end = out.body + out.size;
    if (end > fileSize) return true;
    // An odd chunk is followed by a pad byte, which some writers leave out.
    pos = (out.size & 1) && (IdAt(f, end + 1) || !IdAt(f, end)) ? end + 1 : end;
  }
}

} // namespace

bool CWave::Open(std::shared_ptr<CFile> file) {
  if (!file || !file->IsOpen()) return true;
  CFile& f = *file;
  int64_t fileSize = f.GetSize();
  uint8_t h[12];
  if (!ReadAt(f, 0, h, 12) || std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0)
    return true;
  Chunk fmt, data;
  if (FindChunk(f, 12, fileSize, "fmt ", fmt) || fmt.size < 16 || fmt.body + fmt.size > fileSize)
    return true;
  uint8_t p[16];
  if (!ReadAt(f, fmt.body, p, 16)) return true;
  uint16_t tag = U16(p), channels = U16(p + 2), align = U16(p + 12), bits = U16(p + 14);
  uint32_t rate = U32(p + 4), perSecond = U32(p + 8);
  if (tag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate < 100 ||
      rate > 200000 || align != channels * (bits / 8) || perSecond != rate * align)
    return true;
  int64_t next = fmt.body + fmt.size;
  if ((fmt.size & 1) && (IdAt(f, next + 1) || !IdAt(f, next))) ++next;
  if (FindChunk(f, next, fileSize, "data", data)) return true;
  // What the file holds, in whole sample frames, whatever the header says.
  int64_t size = std::min<int64_t>(data.size, fileSize - data.body);
  size -= size % align;
  if (f.Seek(data.body, 0) != 0) return true;

  m_file = std::move(file);
  m_sampleRate = rate;
  m_bitsPerSample = bits;
  m_channels = channels;
  m_dataSize = static_cast<uint32_t>(std::min<int64_t>(size, 0x7fffffff - 0x7fffffff % align));
  m_dataStart = data.body;
  m_readPos = 0;
  m_open = true;
  return false;
}

int CWave::Read(void* buffer, int bytes) {
  if (!m_open) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  int total = 0;
  while (total < bytes) {
    int n = static_cast<int>(std::min<uint32_t>(bytes - total, m_dataSize - m_readPos));
    int got = n > 0 ? m_file->Read(out + total, n) : 0;
    if (got < 0) got = 0;
    total += got;
    m_readPos += static_cast<uint32_t>(got);
    if (got < n) break; // the file ended early after all
    if (m_readPos < m_dataSize) continue;
    std::shared_ptr<CFile> second = OpenSecondPart(*m_file);
    // Open leaves this decoder as it was when it fails.
    if (!second || Open(std::move(second))) break;
  }
  return total;
}

void CWave::Rewind() {
  if (!m_open) return;
  m_file->Seek(m_dataStart, 0);
  m_readPos = 0;
}

} // namespace orvanta
