// The mixer with 32 looping voices of mixed formats at volumes below full
// (22050 Hz mono 8-bit, 44100 Hz stereo 16-bit, 48000 Hz stereo 16-bit),
// 60 s of output per iteration, against a reference in the same run that
// sums 32 ready 44100 Hz stereo 16-bit buffers with clamping. Counters:
// both CPU times, their ratio, and the mixer's CPU seconds per second of audio
// (its share of one core at real time).
#include "platform/Mixer.h"
#include "sound/DxSound.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstring>
#include <random>

using namespace orvanta;

namespace {

constexpr int kVoices = 32;
constexpr int kSeconds = 60;
constexpr int kChunk = 1024; // output frames per call, as a device asks

// CPU time of this thread: other work on the machine does not count.
double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::vector<uint8_t> Noise(std::mt19937& rng, std::size_t bytes) {
  std::vector<uint8_t> v(bytes);
  for (uint8_t& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

void BM_Mixer32Voices(benchmark::State& state) {
  std::mt19937 rng(7);
  const SoundFormat formats[] = {{1, 22050, 8}, {2, 44100, 16}, {2, 48000, 16}};
  CMixer mixer;
  std::vector<std::unique_ptr<ISoundBuffer>> voices;
  for (int i = 0; i < kVoices; ++i) {
    const SoundFormat& f = formats[i % 3];
    // Between one and two seconds, so that the voices wrap at different times.
    uint32_t frames = static_cast<uint32_t>(f.sampleRate) * (10 + i % 11) / 10;
    auto b = mixer.CreateBuffer(f, frames * f.BlockAlign());
    std::vector<uint8_t> data = Noise(rng, b->Size());
    std::memcpy(b->Lock(0, b->Size()), data.data(), data.size());
    b->Unlock();
    b->SetVolume(CDxSound::Attenuation(300 + 20 * i));
    b->Play(true);
    voices.push_back(std::move(b));
  }
  std::vector<std::vector<int16_t>> ready;
  for (int i = 0; i < kVoices; ++i) {
    std::vector<uint8_t> data = Noise(rng, CMixer::kRate * 4);
    ready.emplace_back(data.size() / 2);
    std::memcpy(ready.back().data(), data.data(), data.size());
  }
  std::vector<int16_t> out(2 * kChunk), refOut(2 * kChunk);
  std::vector<int32_t> sum(2 * kChunk);
  constexpr int kChunks = CMixer::kRate * kSeconds / kChunk;
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    double t0 = ThreadSeconds();
    for (int c = 0; c < kChunks; ++c) {
      mixer.Mix(out.data(), kChunk);
      benchmark::DoNotOptimize(out.data());
    }
    double t1 = ThreadSeconds();
    std::size_t at = 0, size = ready[0].size();
    for (int c = 0; c < kChunks; ++c) {
      std::fill(sum.begin(), sum.end(), 0);
      std::size_t n = std::min<std::size_t>(2 * kChunk, size - at);
      for (const auto& r : ready) {
        for (std::size_t i = 0; i < n; ++i) sum[i] += r[at + i];
        for (std::size_t i = n; i < 2 * kChunk; ++i) sum[i] += r[i - n];
      }
      at = (at + 2 * kChunk) % size;
      for (int i = 0; i < 2 * kChunk; ++i) refOut[i] = static_cast<int16_t>(std::clamp(sum[i], -32768, 32767));
      benchmark::DoNotOptimize(refOut.data());
    }
    double t2 = ThreadSeconds();
    ours += t1 - t0;
    theirs += t2 - t1;
  }
  double n = double(state.iterations());
  double audio = double(kChunks) * kChunk / CMixer::kRate;
  state.counters["mixer_s"] = ours / n;
  state.counters["reference_s"] = theirs / n;
  state.counters["vs_reference"] = ours / theirs;
  state.counters["cpu_per_audio_s"] = ours / n / audio;
}

} // namespace

BENCHMARK(BM_Mixer32Voices)->Unit(benchmark::kMillisecond)->Iterations(3);
