/*
 * Exercises the software mixer end to end: the Start helper creates a buffer, fills it through
 * Lock and Unlock, sets its attenuation and plays it, and Mix then renders interleaved 16-bit
 * stereo frames that are compared against exact or toleranced values. The cases cover bit-exact
 * passthrough, looping and stopping, clamped sums, 8-bit and mono widening, the volume law, rate
 * interpolation and pitch, refused formats and locks, and clock-driven WAVE output. Mixer and
 * buffer calls return false on success, which is why most checks are EXPECT_FALSE.
 */
#include "file/TempDir.h"
#include "platform/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace orvanta;

namespace {

// A buffer of the given format holding bytes, started at once.
std::unique_ptr<ISoundBuffer> Start(CMixer& mixer, SoundFormat f, const std::vector<uint8_t>& bytes,
                                    bool loop = false, int volume = 0) {
  // Sizes are in bytes; a refused format or size yields an empty pointer, which is returned before
  // any lock.
  auto b = mixer.CreateBuffer(f, static_cast<uint32_t>(bytes.size()));
  EXPECT_TRUE(b);
  if (!b) return b;
  // The whole buffer is locked so the copy below may write every byte.
  void* p = b->Lock(0, b->Size());
  std::memcpy(p, bytes.data(), bytes.size());
  // Unlock, SetVolume and Play each return false on success.
  EXPECT_FALSE(b->Unlock());
  EXPECT_FALSE(b->SetVolume(volume));
  EXPECT_FALSE(b->Play(loop));
  return b;
}

// Each value becomes two little-endian bytes from its two's complement, so -5 gives 0xfb then
// 0xff.
std::vector<uint8_t> Pcm16(const std::vector<int>& samples) {
  std::vector<uint8_t> out;
  for (int s : samples) {
    out.push_back(static_cast<uint8_t>(s & 0xff));
    out.push_back(static_cast<uint8_t>((s >> 8) & 0xff));
  }
  return out;
}

// The output is interleaved stereo, so frames yields 2 * frames values, widened to int for easy
// comparison.
std::vector<int> Mix(CMixer& mixer, int frames) {
  std::vector<int16_t> out(2 * frames);
  mixer.Mix(out.data(), frames);
  return {out.begin(), out.end()};
}

// The mixer's own output format: stereo, 44100 Hz, 16-bit, so 4 bytes per frame.
constexpr SoundFormat kCd{2, 44100, 16};

} // namespace

// At the output's own format and full volume the samples pass unchanged;
// the buffer stops at its end and reports it.
TEST(Mixer, NativeFormatIsExact) {
  CMixer mixer;
  std::vector<int> samples;
  // Values span the full range: (k * 7919) % 65536 lies in 0..65535, minus 32768.
  for (int k = 0; k < 3000 * 2; ++k) samples.push_back((k * 7919) % 65536 - 32768);
  auto b = Start(mixer, kCd, Pcm16(samples));
  std::vector<int> out = Mix(mixer, 1000);
  EXPECT_TRUE(b->IsPlaying());
  uint32_t pos = 0;
  EXPECT_FALSE(b->GetPosition(pos));
  // Positions are in bytes: 1000 frames times 4 bytes.
  EXPECT_EQ(pos, 4000u);
  // Only 2000 frames remain, so the last 500 of these frames must be silence; resizing want pads
  // the samples with zeros to match.
  std::vector<int> rest = Mix(mixer, 2500);
  out.insert(out.end(), rest.begin(), rest.end());
  std::vector<int> want = samples;
  want.resize(out.size());
  EXPECT_EQ(out, want);
  EXPECT_FALSE(b->IsPlaying());
  EXPECT_EQ(Mix(mixer, 10), std::vector<int>(20, 0));
}

TEST(Mixer, LoopingWrapsAndStopHolds) {
  CMixer mixer;
  // Three frames looped: 7 output frames wrap twice and end on frame 0.
  auto b = Start(mixer, kCd, Pcm16({1, -1, 2, -2, 3, -3}), true);
  EXPECT_EQ(Mix(mixer, 7), (std::vector<int>{1, -1, 2, -2, 3, -3, 1, -1, 2, -2, 3, -3, 1, -1}));
  EXPECT_FALSE(b->Stop());
  EXPECT_EQ(Mix(mixer, 1), (std::vector<int>{0, 0}));
  // Stop keeps the position, so playing again resumes at frame 1 rather than frame 0.
  EXPECT_FALSE(b->Play(true));
  EXPECT_EQ(Mix(mixer, 1), (std::vector<int>{2, -2}));
  // Byte 8 is frame 2 of this 12-byte buffer.
  EXPECT_FALSE(b->SetPosition(8));
  EXPECT_EQ(Mix(mixer, 1), (std::vector<int>{3, -3}));
  // Byte 13 is refused here.
  EXPECT_TRUE(b->SetPosition(13));
  b.reset(); // a buffer that goes away leaves the mix
  EXPECT_EQ(Mix(mixer, 1), (std::vector<int>{0, 0}));
}

// Sums clamp instead of wrapping.
TEST(Mixer, SumsClamp) {
  CMixer mixer;
  auto a = Start(mixer, kCd, Pcm16({30000, -30000, 100, -5}));
  auto b = Start(mixer, kCd, Pcm16({30000, -30000, 200, -7}));
  auto c = Start(mixer, kCd, Pcm16({-100, 100, 300, 0}));
  // Left: 30000 + 30000 - 100 = 59900 clamps to 32767; the second frame sums to 100 + 200 + 300 =
  // 600 and -5 - 7 + 0 = -12.
  EXPECT_EQ(Mix(mixer, 2), (std::vector<int>{32767, -32768, 600, -12}));
}

// 8-bit samples become (b - 128) * 256; mono goes to both channels.
TEST(Mixer, EightBitAndMono) {
  CMixer mixer;
  auto a = Start(mixer, {1, 44100, 8}, {0, 128, 255, 1});
  // 0 gives -128 * 256, 255 gives 127 * 256 and 1 gives -127 * 256.
  EXPECT_EQ(Mix(mixer, 4), (std::vector<int>{-32768, -32768, 0, 0, 32512, 32512, -32512, -32512}));
  auto b = Start(mixer, {1, 44100, 16}, Pcm16({-5, 7}));
  auto c = Start(mixer, {2, 44100, 8}, {129, 127});
  // The stereo 8-bit frame is +256 and -256, added to the mono -5, giving 251 and -261; it then
  // ends, so the second frame is just 7, 7.
  EXPECT_EQ(Mix(mixer, 2), (std::vector<int>{251, -261, 7, 7}));
}

// The amplitude is 10^(attenuation / 2000).
TEST(Mixer, Volume) {
  // -602 roughly halves the amplitude (20000 to about 10000), and -10000 leaves 0.2, inside the
  // tolerance of one unit.
  for (int att : {0, -602, -2000, -6000, -9999, -10000}) {
    CMixer mixer;
    auto b = Start(mixer, kCd, Pcm16({20000, -20000}), false, att);
    std::vector<int> out = Mix(mixer, 1);
    double want = 20000 * std::pow(10.0, att / 2000.0);
    EXPECT_NEAR(out[0], want, 1 + want * 1e-4) << att;
    EXPECT_NEAR(out[1], -want, 1 + want * 1e-4) << att;
  }
  CMixer mixer;
  auto b = mixer.CreateBuffer(kCd, 4);
  // Only attenuations from -10000 to 0 are accepted.
  EXPECT_TRUE(b->SetVolume(1));
  EXPECT_TRUE(b->SetVolume(-10001));
}

// Half the rate: every other output frame is a source frame, the others
// lie half-way between neighbours.
TEST(Mixer, RateConversionInterpolates) {
  CMixer mixer;
  // At half the output rate each source frame covers two output frames.
  auto b = Start(mixer, {1, 22050, 16}, Pcm16({0, 1000, -1000, 3}), true);
  std::vector<int> out = Mix(mixer, 9);
  std::vector<int> left;
  for (std::size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
  // Midpoints round down: (-1000 + 3) / 2 = -498.5 gives -499 and 1.5 gives 1; the looped end
  // interpolates from 3 towards the first frame, 0.
  EXPECT_EQ(left, (std::vector<int>{0, 500, 1000, 0, -1000, -499, 3, 1, 0}));
}

// A sine keeps its pitch at every source rate.
TEST(Mixer, RateConversionKeepsPitch) {
  for (int rate : {11025, 22050, 32000, 44100, 48000}) {
    constexpr double kFreq = 441;
    std::vector<int> samples;
    for (int k = 0; k < rate; ++k) {
      // One second of source at each rate; the 0.1 phase keeps zero crossings off sample points,
      // and the right channel is the negated left.
      int v = static_cast<int>(std::lround(16000 * std::sin(2 * M_PI * kFreq * k / rate + 0.1)));
      samples.insert(samples.end(), {v, -v});
    }
    CMixer mixer;
    auto b = Start(mixer, {2, rate, 16}, Pcm16(samples));
    // One output second, so about 441 rising crossings are expected whatever the source rate.
    std::vector<int> out = Mix(mixer, 44100);
    int rises = 0, peak = 0;
    for (std::size_t i = 2; i < out.size(); i += 2) {
      if (out[i - 2] < 0 && out[i] >= 0) ++rises;
      // The channels must stay mirror images within one unit after conversion.
      ASSERT_NEAR(out[i], -out[i + 1], 1);
      peak = std::max(peak, out[i]);
    }
    EXPECT_NEAR(rises, kFreq, 1) << rate;
    EXPECT_NEAR(peak, 16000, 200) << rate;
  }
}

TEST(Mixer, RefusesBadBuffers) {
  CMixer mixer;
  // Three channels, 24 bits, a 99 Hz rate, zero bytes and 6 bytes (not a whole frame) are all
  // refused.
  EXPECT_FALSE(mixer.CreateBuffer({3, 44100, 16}, 12));
  EXPECT_FALSE(mixer.CreateBuffer({2, 44100, 24}, 12));
  EXPECT_FALSE(mixer.CreateBuffer({2, 99, 16}, 12));
  EXPECT_FALSE(mixer.CreateBuffer(kCd, 0));
  EXPECT_FALSE(mixer.CreateBuffer(kCd, 6));
  auto b = mixer.CreateBuffer(kCd, 8);
  ASSERT_TRUE(b);
  // Bytes 4..12 run past the 8-byte buffer.
  EXPECT_FALSE(b->Lock(4, 8));
  EXPECT_TRUE(b->Lock(4, 4));
  // A second lock while locked fails, and so does a second unlock.
  EXPECT_FALSE(b->Lock(0, 4));
  EXPECT_FALSE(b->Unlock());
  EXPECT_TRUE(b->Unlock());
}

// Driven by the clock, the mixer renders up to the frame asked for and
// writes it as a canonical WAVE file.
TEST(Mixer, ClockDrivenOutputFile) {
  TempDir dir;
  {
    CMixer mixer;
    // Opening an output file makes the mixer clock-driven.
    ASSERT_FALSE(mixer.OpenOutputFile("out.wav"));
    EXPECT_TRUE(mixer.IsClockDriven());
    auto b = Start(mixer, kCd, Pcm16({5, 6, 7, 8}));
    // Each argument is the total frame count to reach (735, 1470, 2205); the trailing 100 is below
    // what is already rendered and adds nothing.
    for (int n = 0; n < 3; ++n) mixer.Advance(735 * (n + 1));
    mixer.Advance(100);
    EXPECT_EQ(mixer.Rendered(), 3u * 735);
    // Shutdown finishes the file, and the scope end destroys the mixer before the file is read.
    mixer.Shutdown();
  }
  std::ifstream in("out.wav", std::ios::binary);
  std::string f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A 44-byte header plus 2205 frames of 4 bytes.
  ASSERT_EQ(f.size(), 44u + 735 * 3 * 4);
  auto u32 = [&](int at) {
    uint32_t v;
    std::memcpy(&v, f.data() + at, 4);
    return v;
  };
  auto u16 = [&](int at) {
    uint16_t v;
    std::memcpy(&v, f.data() + at, 2);
    return v;
  };
  EXPECT_EQ(f.substr(0, 4), "RIFF");
  // The RIFF size counts everything after its own 8 bytes.
  EXPECT_EQ(u32(4), f.size() - 8);
  EXPECT_EQ(f.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u32(16), 16u);
  EXPECT_EQ(u16(20), 1);
  EXPECT_EQ(u16(22), 2);
  EXPECT_EQ(u32(24), 44100u);
  // Byte rate is rate times block align, 44100 * 4.
  EXPECT_EQ(u32(28), 44100u * 4);
  EXPECT_EQ(u16(32), 4);
  EXPECT_EQ(u16(34), 16);
  EXPECT_EQ(f.substr(36, 4), "data");
  EXPECT_EQ(u32(40), 735u * 3 * 4);
  // The two source frames (5, 6) and (7, 8) as little-endian 16-bit values, then silence.
  EXPECT_EQ(f.substr(44, 12), std::string("\5\0\6\0\7\0\10\0\0\0\0\0", 12));
}
