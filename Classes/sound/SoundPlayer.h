// A player of one decoded sound, and the factory that makes players.
#pragma once

#include "sound/Sound.h"

#include <functional>
#include <memory>

namespace orvanta {

class ISoundPlayer {
public:
  using FinishHandler = std::function<void()>;

  // Closes the player.
  virtual ~ISoundPlayer() = default;
  // Prepares buffers for sound: static (the whole sound in one buffer) or
  // streaming. True on failure.
  virtual bool Open(std::shared_ptr<ISound> sound, bool isStatic) = 0;
  // Releases the buffers and the sound; volume and handler stay.
  virtual void Close() = 0;
  // Per frame: refills a streaming half, detects the end, and calls the
  // finish handler when a sound that does not loop has ended.
  virtual void Update() = 0;
  // Fills the buffer from the start of the sound and starts it. True on
  // failure.
  virtual bool Play(bool loop) = 0;
  virtual void Stop() = 0;
  // 0 stopped, 1 playing once, 2 playing looped.
  virtual int IsPlaying() const = 0;
  // Per-mille, 0..1000.
  virtual int GetVolume() const = 0;
  virtual FinishHandler GetFinishHandler() const = 0;
  virtual void SetVolume(int volume) = 0;
  virtual void SetFinishHandler(FinishHandler handler) = 0;
  virtual void ClearFinishHandler() = 0;
};

class ISoundPlayerFactory {
public:
  virtual ~ISoundPlayerFactory() = default;
  virtual std::shared_ptr<ISoundPlayer> Create() = 0;
};

} // namespace orvanta
