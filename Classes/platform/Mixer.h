// The mixer: sums every playing sound buffer into 44100 Hz 16-bit stereo
// for one SDL audio device, for an --audio-out file, or for nothing.
//
// With a device and the real clock, SDL's audio thread pulls the mix and
// buffer operations take the device's lock. Otherwise the frame loop
// drives it: after each frame it renders up to a sample frame number of
// the engine clock (queued to the device when there is one), so cursors
// advance and sounds end without a sound card. Engine code stays on one
// thread either way.
#pragma once

#include "platform/SoundBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvanta {

class CWaveWriter;
class CMixerVoice;

class CMixer : public ISoundDevice {
public:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;

  CMixer();
  ~CMixer() override;
  CMixer(const CMixer&) = delete;
  CMixer& operator=(const CMixer&) = delete;

  // Opens the default SDL audio device (44100 Hz, S16, stereo). With
  // pull set, SDL's thread pulls the mix; otherwise Advance queues it.
  // On failure writes one line on stderr and goes on without a device.
  // True on failure.
  bool OpenDevice(bool pull);
  // Writes the mix from now on to path as RIFF WAVE. True on failure.
  bool OpenOutputFile(const std::string& path);
  // Closes the device and finishes the output file.
  void Shutdown();
  bool HasDevice() const { return m_device != 0; }
  // Whether the frame loop drives the mix (no device pulling it).
  bool IsClockDriven() const { return !m_pull; }

  // Renders sample frames up to (not including) frame end of the output
  // stream, unless the device pulls the mix; earlier ends do nothing.
  void Advance(uint64_t end);
  uint64_t Rendered() const { return m_rendered; }

  // Mixes frames stereo sample frames into out and moves the buffers on.
  // Called under the device lock or without a device.
  void Mix(int16_t* out, int frames);

  // Fails for a format it cannot play, a size of no whole frame, or when
  // memory runs out.
  std::unique_ptr<ISoundBuffer> CreateBuffer(const SoundFormat& format, uint32_t size) override;

  // The device lock (no-op without a pulling device).
  void LockDevice();
  void UnlockDevice();

private:
  friend class CMixerVoice;
  static void Callback(void* self, uint8_t* stream, int len);
  void Attach(CMixerVoice* voice);
  void Detach(CMixerVoice* voice);
  void Emit(const int16_t* samples, int frames);

  uint32_t m_device = 0;
  bool m_pull = false;
  uint64_t m_rendered = 0;
  std::vector<CMixerVoice*> m_voices; // playing buffers
  std::vector<int32_t> m_sum;  // stereo voices
  std::vector<int32_t> m_mono; // mono voices, added to both sides
  std::vector<int16_t> m_out;
  std::unique_ptr<CWaveWriter> m_file;
};

// A buffer of the mixer. Its methods take the device lock; Lock hands out
// a staging copy that Unlock writes back under the lock, so decoding never
// holds up the audio thread.
class CMixerVoice : public ISoundBuffer {
public:
  CMixerVoice(CMixer& mixer, const SoundFormat& format, uint32_t size);
  ~CMixerVoice() override;

  const SoundFormat& Format() const override { return m_format; }
  uint32_t Size() const override { return static_cast<uint32_t>(m_data.size()); }
  void* Lock(uint32_t offset, uint32_t size) override;
  bool Unlock() override;
  bool Play(bool loop) override;
  bool Stop() override;
  bool SetPosition(uint32_t bytes) override;
  bool GetPosition(uint32_t& bytes) override;
  bool IsPlaying() override;
  bool SetVolume(int hundredthsDb) override;

  // Adds frames output frames into stereo, or for a mono buffer into mono
  // (one sample a frame, heard on both sides), and moves on; a buffer that
  // does not loop stops at its end. Under the device lock.
  void Render(int32_t* stereo, int32_t* mono, int frames);
  bool Playing() const { return m_playing; }

private:
  template <int Bits, int Channels>
  void RenderAs(int32_t* sum, int frames); // sum has Channels samples a frame

  CMixer& m_mixer;
  SoundFormat m_format;
  uint32_t m_frames; // sample frames in the buffer
  std::vector<uint8_t> m_data;
  std::vector<uint8_t> m_staging;
  uint32_t m_lockOffset = 0;
  bool m_locked = false;
  uint64_t m_pos = 0;  // sample frames, 32.32 fixed point
  uint64_t m_step = 0; // per output frame, 32.32 fixed point
  int32_t m_gain = 1 << 16; // amplitude, 16.16 fixed point
  bool m_playing = false;
  bool m_loop = false;
};

// The process's mixer, used by players made without a device of their own.
CMixer& Mixer();

} // namespace orvanta
