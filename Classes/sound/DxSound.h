// The sound player on the mixer's buffers: a static buffer holding the
// whole sound, or a circular buffer of two one-second halves refilled from
// the decoder as the play position leaves them.
#pragma once

#include "platform/SoundBuffer.h"
#include "sound/SoundPlayer.h"

#include <cstdint>

namespace orvanta {

class CDxSound : public ISoundPlayer {
public:
  // Buffers come from device, which outlives the player.
  explicit CDxSound(ISoundDevice& device) : m_device(&device) {}
  ~CDxSound() override { Close(); }

  bool Open(std::shared_ptr<ISound> sound, bool isStatic) override;
  void Close() override;
  void Update() override;
  bool Play(bool loop) override;
  void Stop() override;
  int IsPlaying() const override { return m_playState; }
  int GetVolume() const override { return m_volume; }
  FinishHandler GetFinishHandler() const override { return m_finishHandler; }
  void SetVolume(int volume) override;
  void SetFinishHandler(FinishHandler handler) override { m_finishHandler = std::move(handler); }
  void ClearFinishHandler() override { m_finishHandler = nullptr; }

  // Open with a half of ms milliseconds of audio. True on failure.
  bool CreateBuffers(std::shared_ptr<ISound> sound, bool isStatic, uint32_t ms);

  // Attenuation in hundredths of a decibel for a per-mille volume.
  static int Attenuation(int volume);

private:
  uint8_t Silence() const { return m_format.bitsPerSample == 8 ? 0x80 : 0; }
  // Fills a locked region from the start of the sound; false when the
  // sound yields nothing.
  bool Fill(uint8_t* region, uint32_t size, bool loop);
  // Refills the next half; true when the end has been reached.
  bool Refill();
  void Finish();

  ISoundDevice* m_device;
  std::unique_ptr<ISoundBuffer> m_buffer;
  SoundFormat m_format;
  uint32_t m_halfSize = 0;
  int m_playState = 0; // 0 stopped, 1 once, 2 looped
  int m_volume = 1000;
  FinishHandler m_finishHandler;
  std::shared_ptr<ISound> m_sound;
  bool m_static = false;
  bool m_nextHalf = false; // false: the first half, at offset 0
  int m_endCountdown = 0;
};

// Makes players on one device: the process's mixer unless given.
class CDxSoundFactory : public ISoundPlayerFactory {
public:
  CDxSoundFactory();
  explicit CDxSoundFactory(ISoundDevice& device) : m_device(&device) {}
  std::shared_ptr<ISoundPlayer> Create() override;

private:
  ISoundDevice* m_device;
};

} // namespace orvanta
