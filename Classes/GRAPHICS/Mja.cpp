// The MJA player: the frame table, and the frame due at the clock.
#include "GRAPHICS/Mja.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orvanta {

namespace {

// Little-endian read; p[3] is widened first so that shifting it into bit 31 does not overflow int.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

} // namespace

// True on failure: a read that returns 0 or less before length bytes have arrived fails. Chunks of
// at most 1 << 30 keep the int cast positive.
bool CMja::ReadExactly(void* buffer, uint32_t length) {
  auto* out = static_cast<uint8_t*>(buffer);
  while (length > 0) {
    int n = m_file->Read(out, int(std::min<uint32_t>(length, 1u << 30)));
    if (n <= 0) return true;
    out += n;
    length -= uint32_t(n);
  }
  return false;
}

bool CMja::Open(ISurface* target, std::unique_ptr<CFile> file, bool loop) {
  m_target = target;
  m_file = std::move(file);
  m_loop = loop;
  m_start = 0;
  m_msPerFrame = 0;
  m_shown = 0;
  m_frames.clear();
  // A true (failing) Seek counts as failure, the same convention as ReadExactly.
  if (!m_target || !m_file || m_file->Seek(0, 0)) return true;
  uint8_t header[8];
  if (ReadExactly(header, 8) || std::memcmp(header, "MJA", 3) != 0) return true;
  m_flags = header[3];
  uint32_t fps = U32(header + 4);
  if (fps == 0) return true;
  bool withAlpha = m_flags & 1;

  // Lengths are only trusted when the bytes they claim are there.
  int64_t size = m_file->GetSize(), pos = 8;
  uint32_t maxColor = 0, maxAlpha = 0;
  for (;;) {
    uint8_t length[4];
    // The table stops at the first incomplete record and keeps the frames before it. Example
    // without alpha, size 30: the length at 8 gives offset 12, length 10, next 22; the length at
    // 22 gives next 36 > 30, so there is one frame.
    if (size - pos < 4 || m_file->Seek(pos, 0) || ReadExactly(length, 4)) break;
    Frame f{pos + 4, U32(length), 0};
    int64_t next = f.offset + f.colorLength;
    if (next > size) break;
    if (withAlpha) {
      if (size - next < 4 || m_file->Seek(next, 0) || ReadExactly(length, 4)) break;
      f.alphaLength = U32(length);
      next += 4 + int64_t(f.alphaLength);
      if (next > size) break;
    }
    m_frames.push_back(f);
    maxColor = std::max(maxColor, f.colorLength);
    maxAlpha = std::max(maxAlpha, f.alphaLength);
    pos = next;
  }
  if (m_frames.empty()) return true;
  // Buffers are sized once to the largest frame, so DecodeFrame can read any frame into them.
  m_color.resize(maxColor);
  m_alpha.resize(maxAlpha);
  // For example, 25 fps gives 40 ms per frame.
  m_msPerFrame = 1000.0f / float(fps);
  DecodeFrame(0);
  return false;
}

bool CMja::DecodeFrame(size_t index) {
  if (index >= m_frames.size()) return true;
  // Set before reading, so a frame that fails to decode still counts as shown and Update does not
  // retry it on each call.
  m_shown = index;
  const Frame& f = m_frames[index];
  if (m_file->Seek(f.offset, 0) || ReadExactly(m_color.data(), f.colorLength)) return true;
  if (m_flags & 1) {
    // The alpha length prefix is skipped; the length recorded in the table is used.
    uint8_t skip[4];
    if (ReadExactly(skip, 4) || ReadExactly(m_alpha.data(), f.alphaLength)) return true;
  }
  // A zero alpha length decodes the frame without alpha.
  bool alpha = f.alphaLength > 0;
  return m_jpg.DecodeWithAlpha(m_target, m_color.data(), f.colorLength, alpha ? m_alpha.data() : nullptr,
                               alpha ? f.alphaLength : 0);
}

bool CMja::Update() {
  // Not opened, or stopped after the last frame.
  if (m_msPerFrame == 0) return false;
  uint32_t now = m_clock();
  if (m_start == 0) {
    m_start = now;
    return false;
  }
  size_t last = m_frames.size() - 1;
  // At 40 ms per frame and 130 ms elapsed, this is frame 3.
  size_t index = size_t(std::floor(float(now - m_start) / m_msPerFrame));
  // On reaching the last frame, a looping movie restarts its clock, so the next update falls back
  // to frame 0; otherwise playback stops and IsPlaying turns false.
  if (index >= last) {
    if (m_loop) m_start = now;
    else m_msPerFrame = 0;
    index = last;
  }
  if (index == m_shown) return false;
  DecodeFrame(index);
  return true;
}

} // namespace orvanta
