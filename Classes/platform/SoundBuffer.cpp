#include "platform/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvanta {

namespace {

constexpr uint64_t kOne = uint64_t(1) << 32;

// Samples as stored: unsigned 8-bit, or 16-bit in the host's order, which
// is little-endian on every machine the engine runs on.
template <int Bits>
using Sample = std::conditional_t<Bits == 8, uint8_t, int16_t>;

// A stored sample as 16-bit: unsigned 8-bit samples are centred and scaled.
inline int16_t Widen(uint8_t v) { return static_cast<int16_t>((v - 128) * 256); }
inline int16_t Widen(int16_t v) { return v; }

template <int Bits>
inline int16_t Load(const uint8_t* p) {
  Sample<Bits> v;
  std::memcpy(&v, p, sizeof v);
  return Widen(v);
}

// The 16.16 gain g (0 to 1) split so that v * g >> 16 needs only 16-bit
// multiplies, which vectorise well: it is (v * lo >> 16) + (v & mask), lo
// being g's low half read as signed and mask all ones from 32768 up.
struct Gain {
  int16_t lo;
  int16_t mask;
};

inline Gain Split(int32_t g) {
  return {static_cast<int16_t>(uint16_t(g)), static_cast<int16_t>(g >= 32768 ? -1 : 0)};
}

inline int16_t Scale(int16_t v, Gain g) {
  return static_cast<int16_t>(static_cast<int16_t>((int32_t(v) * g.lo) >> 16) + (v & g.mask));
}

// a towards b by f/32768 (f below 32768), rounded down:
// a + ((b - a) * f >> 15), with both products in 16 bits.
inline int16_t Lerp(int16_t a, int16_t b, int16_t f) {
  auto w = static_cast<int16_t>(32767 - f);
  return static_cast<int16_t>((int32_t(a) * w + int32_t(b) * f + a) >> 15);
}

#if defined(__SSE2__)
// Adds Scale(Lerp(a[k], b[k], f[k]), g) to q[k] eight lanes at a time and
// returns how many lanes it did. Each lane's pair (a, b) meets the weights
// (-f, f) in one multiply-add, so (b - a) * f never leaves 32 bits.
inline int LerpLanes(int32_t* q, const int16_t* a, const int16_t* b, const int16_t* f, int n,
                     Gain g) {
  auto load = [](const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); };
  // The low or high four 16-bit lanes of x, sign-extended to 32 bits.
  auto low = [](__m128i x) { return _mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16); };
  auto high = [](__m128i x) { return _mm_srai_epi32(_mm_unpackhi_epi16(x, x), 16); };
  const __m128i lo = _mm_set1_epi16(g.lo), mask = _mm_set1_epi16(g.mask);
  int k = 0;
  for (; k + 8 <= n; k += 8) {
    __m128i va = load(a + k), vb = load(b + k), vf = load(f + k);
    __m128i nf = _mm_sub_epi16(_mm_setzero_si128(), vf);
    __m128i d0 = _mm_madd_epi16(_mm_unpacklo_epi16(va, vb), _mm_unpacklo_epi16(nf, vf));
    __m128i d1 = _mm_madd_epi16(_mm_unpackhi_epi16(va, vb), _mm_unpackhi_epi16(nf, vf));
    // In range for the narrowing: each lane lies between its a and b.
    __m128i v = _mm_packs_epi32(_mm_add_epi32(low(va), _mm_srai_epi32(d0, 15)),
                                _mm_add_epi32(high(va), _mm_srai_epi32(d1, 15)));
    __m128i r = _mm_add_epi16(_mm_mulhi_epi16(v, lo), _mm_and_si128(v, mask));
    auto* o = reinterpret_cast<__m128i*>(q + k);
    _mm_storeu_si128(o, _mm_add_epi32(load(o), low(r)));
    _mm_storeu_si128(o + 1, _mm_add_epi32(load(o + 1), high(r)));
  }
  return k;
}

// The half-rate loop for mono: adds each of frames p[0..n) and its
// midpoint towards the next frame to q, eight frames at a time, and
// returns how many it did. Needs p[n] to be readable.
template <int Bits>
int HalfLanes(int32_t* q, const uint8_t* p, int n, Gain g) {
  auto low = [](__m128i x) { return _mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16); };
  auto high = [](__m128i x) { return _mm_srai_epi32(_mm_unpackhi_epi16(x, x), 16); };
  // Eight samples from x as 16-bit: bytes go to the high half, centred.
  auto load = [](const uint8_t* x) {
    auto* v = reinterpret_cast<const __m128i*>(x);
    if constexpr (Bits == 8)
      return _mm_xor_si128(_mm_unpacklo_epi8(_mm_setzero_si128(), _mm_loadl_epi64(v)),
                           _mm_set1_epi16(-32768));
    else
      return _mm_loadu_si128(v);
  };
  const __m128i lo = _mm_set1_epi16(g.lo), mask = _mm_set1_epi16(g.mask), one = _mm_set1_epi16(1);
  auto scale = [&](__m128i v) {
    return _mm_add_epi16(_mm_mulhi_epi16(v, lo), _mm_and_si128(v, mask));
  };
  int k = 0;
  for (; k + 8 <= n; k += 8) {
    __m128i a = load(p + k * (Bits / 8)), b = load(p + (k + 1) * (Bits / 8));
    // (a + b) >> 1 without leaving 16 bits.
    __m128i mid = _mm_add_epi16(_mm_add_epi16(_mm_srai_epi16(a, 1), _mm_srai_epi16(b, 1)),
                                _mm_and_si128(_mm_and_si128(a, b), one));
    __m128i v0 = scale(a), v1 = scale(mid);
    __m128i x0 = _mm_unpacklo_epi16(v0, v1), x1 = _mm_unpackhi_epi16(v0, v1);
    auto* o = reinterpret_cast<__m128i*>(q + 2 * k);
    _mm_storeu_si128(o, _mm_add_epi32(_mm_loadu_si128(o), low(x0)));
    _mm_storeu_si128(o + 1, _mm_add_epi32(_mm_loadu_si128(o + 1), high(x0)));
    _mm_storeu_si128(o + 2, _mm_add_epi32(_mm_loadu_si128(o + 2), low(x1)));
    _mm_storeu_si128(o + 3, _mm_add_epi32(_mm_loadu_si128(o + 3), high(x1)));
  }
  return k;
}
#endif

// Output frames interpolated per pass.
constexpr int kBlock = 256;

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

void CMixerVoice::Render(int32_t* stereo, int32_t* mono, int frames) {
  if (m_format.bitsPerSample == 8)
    m_format.channels == 1 ? RenderAs<8, 1>(mono, frames) : RenderAs<8, 2>(stereo, frames);
  else
    m_format.channels == 1 ? RenderAs<16, 1>(mono, frames) : RenderAs<16, 2>(stereo, frames);
}

// Linear interpolation between neighbouring frames; at the native rate the
// samples pass through unchanged. Every loop runs over flat samples of the
// voice's own channel count. Interpolated runs go in blocks: a scalar pass
// gathers each output frame's two source frames, and one more loop does
// the arithmetic, which the compiler turns into vector code.
template <int Bits, int Channels>
void CMixerVoice::RenderAs(int32_t* sum, int frames) {
  using S = Sample<Bits>;
  constexpr int kFrame = Bits / 8 * Channels;
  const uint8_t* __restrict d = m_data.data();
  const uint64_t end = uint64_t(m_frames) << 32;
  const Gain g = Split(m_gain);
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
    int32_t* __restrict o = sum + Channels * done;
    const uint8_t* __restrict p = d + size_t(i) * kFrame;
    if (m_step == kOne) {
      int n = static_cast<int>(std::min<uint64_t>(frames - done, m_frames - i));
      for (int k = 0; k < Channels * n; ++k) o[k] += Scale(Load<Bits>(p + k * sizeof(S)), g);
      m_pos += uint64_t(n) << 32;
      done += n;
      continue;
    }
    if (i + 1 >= m_frames) {
      // The last frame leans towards the first when the buffer loops.
      const uint8_t* b = m_loop ? d : p;
      auto f = static_cast<int16_t>((m_pos >> 17) & 0x7fff);
      for (int c = 0; c < Channels; ++c) {
        int off = c * int(sizeof(S));
        o[c] += Scale(Lerp(Load<Bits>(p + off), Load<Bits>(b + off), f), g);
      }
      m_pos += m_step;
      ++done;
      continue;
    }
    if (m_step == kOne / 2 && static_cast<uint32_t>(m_pos) == 0) {
      // Half rate from a frame boundary: each frame whose successor lies in
      // the buffer gives itself and the midpoint towards that successor.
      int n = static_cast<int>(std::min<uint64_t>((frames - done) / 2, m_frames - 1 - i));
      if (n > 0) {
        int k = 0;
#if defined(__SSE2__)
        if constexpr (Channels == 1) k = HalfLanes<Bits>(o, p, n, g);
#endif
        for (; k < n; ++k) {
          for (int c = 0; c < Channels; ++c) {
            const uint8_t* x = p + k * kFrame + c * int(sizeof(S));
            int16_t a = Load<Bits>(x), b = Load<Bits>(x + kFrame);
            o[2 * Channels * k + c] += Scale(a, g);
            o[2 * Channels * k + Channels + c] += Scale(Lerp(a, b, 1 << 14), g);
          }
        }
        m_pos += uint64_t(n) << 32;
        done += 2 * n;
        continue;
      }
    }
    // Frames whose successor lies in the buffer.
    uint64_t limit = uint64_t(m_frames - 1) << 32;
    int n = static_cast<int>(std::min<uint64_t>((limit - m_pos + m_step - 1) / m_step, frames - done));
    uint64_t pos = m_pos;
    const uint64_t step = m_step;
    // Per output frame its source frame in s0, the next one in s1 and the
    // fraction, once per channel.
    S s0[Channels * kBlock], s1[Channels * kBlock];
    int16_t fr[Channels * kBlock];
    for (int at = 0; at < n; at += kBlock) {
      int m = std::min(kBlock, n - at);
      auto frac = static_cast<uint32_t>(pos);
      for (int k = 0; k < m; ++k, frac += uint32_t(step)) {
        // Written as one word per frame: 32-bit lanes throughout vectorise best.
        uint32_t f = frac >> 17;
        if constexpr (Channels == 2) f |= f << 16;
        std::memcpy(fr + Channels * k, &f, Channels * 2);
      }
      for (int k = 0; k < m; ++k, pos += step) {
        S x[2 * Channels];
        std::memcpy(x, d + size_t(pos >> 32) * kFrame, sizeof x);
        std::memcpy(s0 + Channels * k, x, kFrame);
        std::memcpy(s1 + Channels * k, x + Channels, kFrame);
      }
      int32_t* __restrict q = o + Channels * at;
      int k = 0;
#if defined(__SSE2__)
      if constexpr (Bits == 16) k = LerpLanes(q, s0, s1, fr, Channels * m, g);
#endif
      for (; k < Channels * m; ++k) q[k] += Scale(Lerp(Widen(s0[k]), Widen(s1[k]), fr[k]), g);
    }
    m_pos = pos;
    done += n;
  }
}

} // namespace orvanta
