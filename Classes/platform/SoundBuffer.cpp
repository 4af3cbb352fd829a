#include "platform/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace orvanta {

namespace {

constexpr uint64_t kOne = uint64_t(1) << 32;

// One sample as 16-bit: unsigned 8-bit samples are centred and scaled.
// 16-bit samples are read in the host's order, which is little-endian on
// every machine the engine runs on.
template <int Bits>
inline int32_t Load(const uint8_t* p) {
  if constexpr (Bits == 8) {
    return (int32_t(*p) - 128) * 256;
  } else {
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
  }
}

} // namespace

CMixerVoice::CMixerVoice(CMixer& mixer, const SoundFormat& format, uint32_t size)
    : m_mixer(mixer), m_format(format), m_frames(size / format.BlockAlign()),
      m_data(size, format.bitsPerSample == 8 ? 0x80 : 0) {
  m_step = (uint64_t(format.sampleRate) << 32) / CMixer::kRate;
}

CMixerVoice::~CMixerVoice() { Stop(); }

void* CMixerVoice::Lock(uint32_t offset, uint32_t size) {
  if (m_locked || offset > Size() || size > Size() - offset) return nullptr;
  // Only this thread writes the data, so reading it needs no lock.
  m_staging.assign(m_data.begin() + offset, m_data.begin() + offset + size);
  m_lockOffset = offset;
  m_locked = true;
  return m_staging.data();
}

bool CMixerVoice::Unlock() {
  if (!m_locked) return true;
  m_mixer.LockDevice();
  std::copy(m_staging.begin(), m_staging.end(), m_data.begin() + m_lockOffset);
  m_mixer.UnlockDevice();
  m_locked = false;
  std::vector<uint8_t>().swap(m_staging);
  return false;
}

bool CMixerVoice::Play(bool loop) {
  m_mixer.LockDevice();
  m_loop = loop;
  if (!m_playing) m_mixer.Attach(this);
  m_playing = true;
  m_mixer.UnlockDevice();
  return false;
}

bool CMixerVoice::Stop() {
  m_mixer.LockDevice();
  if (m_playing) m_mixer.Detach(this);
  m_playing = false;
  m_mixer.UnlockDevice();
  return false;
}

bool CMixerVoice::SetPosition(uint32_t bytes) {
  if (bytes > Size()) return true;
  m_mixer.LockDevice();
  m_pos = uint64_t(bytes / m_format.BlockAlign()) << 32;
  m_mixer.UnlockDevice();
  return false;
}

bool CMixerVoice::GetPosition(uint32_t& bytes) {
  m_mixer.LockDevice();
  uint64_t frame = std::min<uint64_t>(m_pos >> 32, m_frames);
  m_mixer.UnlockDevice();
  bytes = static_cast<uint32_t>(frame) * m_format.BlockAlign();
  return false;
}

bool CMixerVoice::IsPlaying() {
  m_mixer.LockDevice();
  bool playing = m_playing;
  m_mixer.UnlockDevice();
  return playing;
}

bool CMixerVoice::SetVolume(int hundredthsDb) {
  if (hundredthsDb > kVolumeMax || hundredthsDb < kVolumeMin) return true;
  auto gain = static_cast<int32_t>(std::lround(std::pow(10.0, hundredthsDb / 2000.0) * 65536));
  m_mixer.LockDevice();
  m_gain = gain;
  m_mixer.UnlockDevice();
  return false;
}

void CMixerVoice::Render(int32_t* sum, int frames) {
  if (m_format.bitsPerSample == 8)
    m_format.channels == 1 ? RenderAs<8, 1>(sum, frames) : RenderAs<8, 2>(sum, frames);
  else
    m_format.channels == 1 ? RenderAs<16, 1>(sum, frames) : RenderAs<16, 2>(sum, frames);
}

// Linear interpolation between neighbouring frames; at the native rate the
// samples pass through unchanged. Samples are read into locals before the
// sum is written, so that the byte reads need not be repeated.
template <int Bits, int Channels>
void CMixerVoice::RenderAs(int32_t* sum, int frames) {
  constexpr int kFrame = Bits / 8 * Channels;
  constexpr int kRight = Channels == 2 ? Bits / 8 : 0;
  const uint8_t* __restrict d = m_data.data();
  const uint64_t end = uint64_t(m_frames) << 32;
  const int32_t g = m_gain;
  int done = 0;
  while (done < frames) {
    if (m_pos >= end) {
      if (!m_loop || m_frames == 0) {
        m_playing = false;
        return;
      }
      m_pos %= end;
    }
    auto i = static_cast<uint32_t>(m_pos >> 32);
    int32_t* __restrict o = sum + 2 * done;
    if (m_step == kOne) {
      int n = static_cast<int>(std::min<uint64_t>(frames - done, m_frames - i));
      const uint8_t* __restrict p = d + size_t(i) * kFrame;
      for (int k = 0; k < n; ++k) {
        int32_t l = Load<Bits>(p + k * kFrame), r = Load<Bits>(p + k * kFrame + kRight);
        o[2 * k] += (l * g) >> 16;
        o[2 * k + 1] += (r * g) >> 16;
      }
      m_pos += uint64_t(n) << 32;
      done += n;
      continue;
    }
    if (i + 1 >= m_frames) {
      // The last frame leans towards the first when the buffer loops.
      const uint8_t* a = d + size_t(i) * kFrame;
      const uint8_t* b = m_loop ? d : a;
      auto f = static_cast<int32_t>(m_pos >> 17) & 0x7fff;
      int32_t l0 = Load<Bits>(a), l1 = Load<Bits>(b);
      int32_t r0 = Load<Bits>(a + kRight), r1 = Load<Bits>(b + kRight);
      o[0] += ((l0 + (((l1 - l0) * f) >> 15)) * g) >> 16;
      o[1] += ((r0 + (((r1 - r0) * f) >> 15)) * g) >> 16;
      m_pos += m_step;
      ++done;
      continue;
    }
    // Frames whose successor lies in the buffer.
    uint64_t limit = uint64_t(m_frames - 1) << 32;
    int n = static_cast<int>(std::min<uint64_t>((limit - m_pos + m_step - 1) / m_step, frames - done));
    uint64_t pos = m_pos;
    const uint64_t step = m_step;
    for (int k = 0; k < n; ++k, pos += step) {
      const uint8_t* p = d + size_t(pos >> 32) * kFrame;
      auto f = static_cast<int32_t>(pos >> 17) & 0x7fff;
      int32_t l0 = Load<Bits>(p), l1 = Load<Bits>(p + kFrame);
      int32_t l = ((l0 + (((l1 - l0) * f) >> 15)) * g) >> 16, r = l;
      if constexpr (Channels == 2) {
        int32_t r0 = Load<Bits>(p + kRight), r1 = Load<Bits>(p + kFrame + kRight);
        r = ((r0 + (((r1 - r0) * f) >> 15)) * g) >> 16;
      }
      o[2 * k] += l;
      o[2 * k + 1] += r;
    }
    m_pos = pos;
    done += n;
  }
}

} // namespace orvanta
