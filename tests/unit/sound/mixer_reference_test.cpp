// The mixer against a plain reference that renders one output frame at a
// time: the same scenarios drive both and every output sample must match.
#include "platform/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace orvanta;

namespace {

// A buffer as the reference sees it: 32.32 position and step, 16.16 gain.
struct RefVoice {
  SoundFormat f;
  std::vector<uint8_t> data;
  uint32_t frames = 0;
  uint64_t pos = 0, step = 0;
  int32_t gain = 1 << 16;
  bool playing = false, loop = false;
};

// Sample c of frame i as 16-bit.
int32_t RefSample(const RefVoice& v, uint32_t i, int c) {
  const uint8_t* p = v.data.data() + size_t(i) * v.f.BlockAlign() + c * (v.f.bitsPerSample / 8);
  if (v.f.bitsPerSample == 8) return (int32_t(p[0]) - 128) * 256;
  return static_cast<int16_t>(p[0] | p[1] << 8);
}

// Adds the voice's next output frame to l and r and moves it on; at its
// end a buffer that loops wraps and any other stops.
void RefFrame(RefVoice& v, int32_t& l, int32_t& r) {
  const uint64_t end = uint64_t(v.frames) << 32;
  if (v.pos >= end) {
    if (!v.loop) {
      v.playing = false;
      return;
    }
    v.pos %= end;
  }
  auto i = static_cast<uint32_t>(v.pos >> 32);
  uint32_t j = i + 1 < v.frames ? i + 1 : v.loop ? 0 : i;
  auto f = static_cast<int32_t>(v.pos >> 17) & 0x7fff;
  int32_t out[2];
  for (int c = 0; c < v.f.channels; ++c) {
    int32_t s0 = RefSample(v, i, c), s1 = RefSample(v, j, c);
    out[c] = ((s0 + (((s1 - s0) * f) >> 15)) * v.gain) >> 16;
  }
  l += out[0];
  r += out[v.f.channels - 1];
  v.pos += v.step;
}

// The real mixer and the reference, driven alike. Log tells what was done.
class CTwin {
public:
  int Add(SoundFormat f, std::vector<uint8_t> bytes) {
    auto size = static_cast<uint32_t>(bytes.size());
    m_real.push_back(m_mixer.CreateBuffer(f, size));
    std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(m_real.back()->Lock(0, size)));
    EXPECT_FALSE(m_real.back()->Unlock());
    RefVoice v;
    v.f = f;
    v.data = std::move(bytes);
    v.frames = static_cast<uint32_t>(v.data.size()) / f.BlockAlign();
    v.step = (uint64_t(f.sampleRate) << 32) / CMixer::kRate;
    m_ref.push_back(std::move(v));
    Note("v" + std::to_string(m_ref.size() - 1) + "=" + std::to_string(f.channels) + "ch/" +
         std::to_string(f.sampleRate) + "Hz/" + std::to_string(f.bitsPerSample) + "bit/" +
         std::to_string(m_ref.back().frames) + "fr");
    return static_cast<int>(m_ref.size()) - 1;
  }
  void Play(int k, bool loop) {
    Note("play v" + std::to_string(k) + (loop ? " loop" : ""));
    EXPECT_FALSE(m_real[k]->Play(loop));
    m_ref[k].playing = true;
    m_ref[k].loop = loop;
  }
  void Stop(int k) {
    Note("stop v" + std::to_string(k));
    EXPECT_FALSE(m_real[k]->Stop());
    m_ref[k].playing = false;
  }
  void SetPosition(int k, uint32_t frame) {
    Note("pos v" + std::to_string(k) + "=" + std::to_string(frame));
    RefVoice& v = m_ref[k];
    EXPECT_FALSE(m_real[k]->SetPosition(frame * v.f.BlockAlign()));
    v.pos = uint64_t(frame) << 32;
  }
  void SetVolume(int k, int att) {
    Note("vol v" + std::to_string(k) + "=" + std::to_string(att));
    EXPECT_FALSE(m_real[k]->SetVolume(att));
    m_ref[k].gain = static_cast<int32_t>(std::lround(std::pow(10.0, att / 2000.0) * 65536));
  }
  // Mixes n frames in both; false after reporting the first difference.
  bool Mix(int n) {
    Note("mix " + std::to_string(n));
    std::vector<int16_t> got(2 * n);
    m_mixer.Mix(got.data(), n);
    for (int k = 0; k < n; ++k) {
      int32_t l = 0, r = 0;
      for (RefVoice& v : m_ref)
        if (v.playing) RefFrame(v, l, r);
      int32_t want[2] = {std::clamp(l, -32768, 32767), std::clamp(r, -32768, 32767)};
      for (int c = 0; c < 2; ++c)
        if (got[2 * k + c] != want[c]) {
          ADD_FAILURE() << "output frame " << m_done + k << " channel " << c << ": mixer "
                        << got[2 * k + c] << ", reference " << want[c] << "\n  " << m_log;
          return false;
        }
    }
    m_done += n;
    for (std::size_t k = 0; k < m_ref.size(); ++k) {
      const RefVoice& v = m_ref[k];
      uint32_t bytes = 0;
      EXPECT_FALSE(m_real[k]->GetPosition(bytes));
      uint64_t frame = std::min<uint64_t>(v.pos >> 32, v.frames);
      if (m_real[k]->IsPlaying() != v.playing || bytes != frame * v.f.BlockAlign()) {
        ADD_FAILURE() << "after frame " << m_done << " v" << k << ": mixer "
                      << m_real[k]->IsPlaying() << " at byte " << bytes << ", reference "
                      << v.playing << " at byte " << frame * v.f.BlockAlign() << "\n  " << m_log;
        return false;
      }
    }
    return true;
  }

private:
  void Note(const std::string& s) { m_log += (m_log.empty() ? "" : "; ") + s; }

  CMixer m_mixer;
  std::vector<std::unique_ptr<ISoundBuffer>> m_real;
  std::vector<RefVoice> m_ref;
  uint64_t m_done = 0;
  std::string m_log;
};

// frames frames of f: random samples, a quarter of them at either extreme;
// with extreme set every sample is, alternating between frames and channels.
std::vector<uint8_t> Samples(std::mt19937& rng, SoundFormat f, uint32_t frames, bool extreme) {
  std::vector<uint8_t> out;
  int lo = f.bitsPerSample == 8 ? 0 : -32768, hi = f.bitsPerSample == 8 ? 255 : 32767;
  for (uint32_t k = 0; k < frames * f.channels; ++k) {
    uint32_t odd = extreme ? (k / f.channels + k % f.channels) % 2 : rng() % 2;
    int v = extreme || rng() % 4 == 0 ? (odd ? hi : lo)
                                      : std::uniform_int_distribution<int>(lo, hi)(rng);
    out.push_back(static_cast<uint8_t>(v));
    if (f.bitsPerSample == 16) out.push_back(static_cast<uint8_t>(v >> 8));
  }
  return out;
}

} // namespace

// Edges of the blocked loops: a single voice of extreme samples, started
// at a frame after lead silent output frames, mixed in the given chunks,
// optionally moved to another frame after the first chunk.
TEST(MixerReference, NamedEdges) {
  struct Case {
    const char* name;
    SoundFormat f;
    uint32_t frames;
    bool loop;
    uint32_t start;
    int lead;
    std::vector<int> chunks;
    int moveTo; // -1: not moved
    int volume;
  };
  const Case cases[] = {
      {"ends inside a block", {1, 32000, 16}, 300, false, 0, 0, {1000}, -1, 0},
      {"stereo ends inside a block", {2, 11025, 16}, 70, false, 0, 0, {255, 256}, -1, -1},
      {"wraps inside a block", {2, 32000, 16}, 300, true, 0, 0, {2000}, -1, 0},
      {"8-bit wraps inside a block", {1, 48000, 8}, 257, true, 0, 0, {1000, 7}, -1, -300},
      {"native wraps inside a chunk", {2, 44100, 8}, 5, true, 0, 0, {13, 1}, -1, 0},
      {"half rate from an odd frame", {1, 22050, 16}, 100, false, 0, 7, {257, 1}, -1, 0},
      {"half rate with an odd remainder", {1, 22050, 8}, 17, true, 0, 0, {1, 40, 33}, -1, 0},
      {"half rate past the lanes", {1, 22050, 8}, 9, false, 0, 0, {1024}, -1, -1},
      {"half rate stereo at the last frame", {2, 22050, 16}, 50, true, 49, 0, {9}, -1, 0},
      {"half rate from mid-fraction", {1, 22050, 16}, 600, false, 0, 0, {1, 256, 257}, -1, -602},
      {"position set mid-block", {2, 48000, 16}, 2000, false, 0, 0, {100, 600}, 1500, 0},
      {"position set to the end", {1, 22050, 16}, 40, true, 0, 0, {3, 20}, 40, 0},
      {"position set to the last frame", {1, 8000, 8}, 40, false, 0, 0, {3, 20}, 39, 0},
      {"a chunk beyond the mixer's", {1, 96000, 16}, 5000, false, 0, 0, {2500}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(1);
    CTwin twin;
    int v = twin.Add(c.f, Samples(rng, c.f, c.frames, true));
    twin.SetVolume(v, c.volume);
    twin.SetPosition(v, c.start);
    if (c.lead && !twin.Mix(c.lead)) continue;
    twin.Play(v, c.loop);
    for (std::size_t k = 0; k < c.chunks.size(); ++k) {
      if (!twin.Mix(c.chunks[k])) break;
      if (k == 0 && c.moveTo >= 0) twin.SetPosition(v, c.moveTo);
    }
  }
}

// Seeded random scenarios: several voices of every kind, started, stopped,
// moved and turned down between output chunks of awkward sizes.
TEST(MixerReference, RandomScenarios) {
  const int rates[] = {8000,  11025, 22050, 32000, 44100, 48000,
                       96000, 100,   7919,  22051, 44099, 200000};
  const int volumes[] = {0, -1, -300, -602, -2000, -6000, -9999, -10000};
  const int chunks[] = {1, 7, 255, 256, 257, 1000, 2049};
  for (int seed = 0; seed < 300; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&](const auto& a) { return a[rng() % std::size(a)]; };
    CTwin twin;
    int voices = 1 + rng() % 4;
    std::vector<uint32_t> frames;
    for (int k = 0; k < voices; ++k) {
      SoundFormat f{1 + int(rng() % 2), pick(rates), rng() % 2 ? 16 : 8};
      frames.push_back(rng() % 8 == 0 ? 1 + rng() % 3 : 1 + rng() % 3000);
      twin.Add(f, Samples(rng, f, frames.back(), rng() % 16 == 0));
      twin.SetVolume(k, rng() % 2 ? 0 : pick(volumes));
      twin.Play(k, rng() % 2);
    }
    bool same = true;
    for (int step = 0; step < 12 && same; ++step) {
      int k = rng() % voices;
      switch (rng() % 8) {
      case 0: twin.Stop(k); break;
      case 1: twin.Play(k, rng() % 2); break;
      case 2: twin.SetPosition(k, rng() % (frames[k] + 1)); break;
      case 3: twin.SetVolume(k, pick(volumes)); break;
      default: same = twin.Mix(pick(chunks)); break;
      }
    }
    if (!same) {
      ADD_FAILURE() << "seed " << seed;
      break;
    }
  }
}
