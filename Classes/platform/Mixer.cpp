/*
 * Implements the mixer and its device plumbing. OpenDevice chooses pull mode, where SDL's thread
 * calls Callback, or clock mode, where the frame loop calls Advance. Both paths call Mix, then
 * Emit, which writes to the optional WAVE file and counts m_rendered. Voices register through
 * Attach and Detach, and Mix removes any voice that has stopped. LockDevice and UnlockDevice guard
 * the shared voice list and file only when a device pulls.
 */
#include "platform/Mixer.h"

#include "platform/AudioOut.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <new>

namespace orvanta {

namespace {

constexpr int kChunk = 1024; // output frames mixed at a time

} // namespace

// Scratch buffers sized for one chunk: interleaved stereo sums, one mono sum per frame, and
// clock-mode output.
CMixer::CMixer() : m_sum(2 * kChunk), m_mono(kChunk), m_out(2 * kChunk) {}

CMixer::~CMixer() { Shutdown(); }

CMixer& Mixer() {
  // Never destroyed: buffers of an engine left to the end of the process
  // may still detach from it.
  static CMixer* mixer = new CMixer;
  return *mixer;
}

bool CMixer::OpenDevice(bool pull) {
  // A device that is already open counts as success and is left as it is.
  if (m_device) return false;
  const char* what = nullptr;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    what = "cannot start audio";
  } else {
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = pull ? Callback : nullptr;
    want.userdata = this;
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!m_device) {
      what = "cannot open a sound device";
      // Undoes the subsystem start above, so a failed open leaves audio uninitialised.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  if (what) {
    std::fprintf(stderr, "orvanta: %s (%s); sound is not heard\n", what, SDL_GetError());
    // true reports the failure; the mixer keeps working without a device.
    return true;
  }
  m_pull = pull;
  SDL_PauseAudioDevice(m_device, 0);
  return false;
}

bool CMixer::OpenOutputFile(const std::string& path) {
  auto file = std::make_unique<CWaveWriter>();
  // The writer is opened before taking the lock, so the audio thread only ever sees a file that is
  // ready.
  if (file->Open(path, kRate, kChannels)) return true;
  LockDevice();
  m_file = std::move(file);
  UnlockDevice();
  return false;
}

void CMixer::Shutdown() {
  if (m_device) {
    SDL_CloseAudioDevice(m_device);
    // Pairs with the subsystem start that succeeded in OpenDevice.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  m_device = 0;
  m_pull = false;
  m_file.reset();
}

void CMixer::LockDevice() {
  if (m_pull) SDL_LockAudioDevice(m_device);
}

void CMixer::UnlockDevice() {
  if (m_pull) SDL_UnlockAudioDevice(m_device);
}

void CMixer::Attach(CMixerVoice* voice) { m_voices.push_back(voice); }

void CMixer::Detach(CMixerVoice* voice) {
  m_voices.erase(std::remove(m_voices.begin(), m_voices.end(), voice), m_voices.end());
}

std::unique_ptr<ISoundBuffer> CMixer::CreateBuffer(const SoundFormat& format, uint32_t size) {
  // Accepts mono or stereo, 8 or 16 bits, and 100 to 200000 Hz; size must be nonzero and a
  // multiple of format.BlockAlign().
  if ((format.channels != 1 && format.channels != 2) ||
      (format.bitsPerSample != 8 && format.bitsPerSample != 16) || format.sampleRate < 100 ||
      format.sampleRate > 200000 || size == 0 || size % format.BlockAlign() != 0)
    return nullptr;
  try {
    return std::make_unique<CMixerVoice>(*this, format, size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void CMixer::Mix(int16_t* out, int frames) {
  while (frames > 0) {
    // Long requests are split into chunks of at most 1024 frames so the scratch buffers never
    // overflow.
    int n = std::min(frames, kChunk);
    std::fill_n(m_sum.begin(), 2 * n, 0);
    std::fill_n(m_mono.begin(), n, 0);
    for (CMixerVoice* v : m_voices) v->Render(m_sum.data(), m_mono.data(), n);
    // Voices that reached their end during Render leave the list here, after the loop over them.
    m_voices.erase(std::remove_if(m_voices.begin(), m_voices.end(),
                                  [](const CMixerVoice* v) { return !v->Playing(); }),
                   m_voices.end());
    for (int i = 0; i < 2 * n; ++i)
      out[i] = static_cast<int16_t>(std::clamp(m_sum[i] + m_mono[i / 2], -32768, 32767));
    out += 2 * n;
    frames -= n;
  }
}

void CMixer::Emit(const int16_t* samples, int frames) {
  if (m_file) m_file->Write(samples, frames);
  m_rendered += frames;
}

void CMixer::Callback(void* self, uint8_t* stream, int len) {
  auto& mixer = *static_cast<CMixer*>(self);
  auto* out = reinterpret_cast<int16_t*>(stream);
  // One frame is 2 bytes × 2 channels = 4 bytes, so a 4096-byte request asks for 1024 frames.
  int frames = len / (2 * kChannels);
  mixer.Mix(out, frames);
  mixer.Emit(out, frames);
}

void CMixer::Advance(uint64_t end) {
  // In pull mode the device's thread renders, so the clock must not render as well.
  if (m_pull) return;
  // Queued audio beyond a second is dropped: a fast clock outruns the card.
  constexpr uint32_t kMaxQueued = kRate * kChannels * 2;
  while (m_rendered < end) {
    // For example, with m_rendered at 1000 and end at 3500, the chunks are 1024, 1024 and then 452
    // frames.
    int n = static_cast<int>(std::min<uint64_t>(end - m_rendered, kChunk));
    Mix(m_out.data(), n);
    // The limit is 44100 × 2 × 2 = 176400 bytes, one second of audio. Beyond it the chunk is not
    // queued, yet it is still emitted and counted, so the file and the clock stay in step.
    if (m_device && SDL_GetQueuedAudioSize(m_device) < kMaxQueued)
      SDL_QueueAudio(m_device, m_out.data(), static_cast<uint32_t>(n * 2 * kChannels));
    Emit(m_out.data(), n);
  }
}

} // namespace orvanta
