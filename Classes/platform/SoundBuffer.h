// A sound buffer of the mixer: PCM bytes in the sound's own format, a play
// position and a volume. Methods return true on failure unless noted.
#pragma once

#include <cstdint>
#include <memory>

namespace orvanta {

struct SoundFormat {
  int channels = 0;      // 1 or 2
  int sampleRate = 0;    // 100..200000
  int bitsPerSample = 0; // 8 (unsigned) or 16 (signed little-endian)

  int BlockAlign() const { return channels * (bitsPerSample / 8); }
};

// Volume limits in hundredths of a decibel.
constexpr int kVolumeMax = 0;
constexpr int kVolumeMin = -10000;

class ISoundBuffer {
public:
  virtual ~ISoundBuffer() = default;

  virtual const SoundFormat& Format() const = 0;
  virtual uint32_t Size() const = 0; // bytes
  // Bytes [offset, offset + size) for writing until Unlock; null when the
  // range is outside the buffer or another lock is open.
  virtual void* Lock(uint32_t offset, uint32_t size) = 0;
  virtual bool Unlock() = 0;
  // Starts at the current position; a looping buffer wraps at its end, any
  // other stops there.
  virtual bool Play(bool loop) = 0;
  virtual bool Stop() = 0;
  virtual bool SetPosition(uint32_t bytes) = 0;
  virtual bool GetPosition(uint32_t& bytes) = 0;
  // Whether it is playing; false once a buffer that does not loop has
  // reached its end.
  virtual bool IsPlaying() = 0;
  // Attenuation in hundredths of a decibel, kVolumeMin..kVolumeMax.
  virtual bool SetVolume(int hundredthsDb) = 0;
};

// Where buffers come from.
class ISoundDevice {
public:
  virtual ~ISoundDevice() = default;
  // A stopped buffer of size bytes (a whole number of sample frames),
  // silent, at position 0 and full volume; null on failure.
  virtual std::unique_ptr<ISoundBuffer> CreateBuffer(const SoundFormat& format, uint32_t size) = 0;
};

} // namespace orvanta
