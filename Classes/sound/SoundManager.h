// A table of playing sounds keyed by handle, with one master volume: the
// engine has one for music and one for effects. Gains and volumes are per
// mille; a player's volume is master x gain / 1000.
#pragma once

#include "sound/SoundPlayer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvanta {

class CSoundLoaders;

class CSoundManager {
public:
  using FinishHandler = ISoundPlayer::FinishHandler;

  // Both outlive the manager.
  CSoundManager(ISoundPlayerFactory& factory, CSoundLoaders& loader)
      : m_factory(factory), m_loader(loader) {}
  CSoundManager(const CSoundManager&) = delete;
  CSoundManager& operator=(const CSoundManager&) = delete;

  // Collects finished sounds, then loads file and starts it. The handle,
  // or 0 when the file cannot be loaded or played.
  uint32_t Play(const std::string& file, bool isStatic, bool loop, int gain);
  // Stops the sound and forgets the handle, without its finish handler.
  void Remove(uint32_t handle);
  // Stops and forgets every sound.
  void RemoveAll() { m_entries.clear(); }
  bool IsPlaying(uint32_t handle) const;
  // -1 for an unknown handle.
  int GetGain(uint32_t handle) const;
  void SetGain(uint32_t handle, int gain);
  int GetMasterVolume() const { return m_master; }
  void SetMasterVolume(int volume);
  // Called once when that sound ends by itself.
  void SetFinishHandler(uint32_t handle, FinishHandler handler);
  void ClearFinishHandler(uint32_t handle);
  // Called when a sound without a handler of its own ends by itself;
  // empty for none.
  void SetDefaultFinishHandler(FinishHandler handler) { m_defaultHandler = std::move(handler); }
  // Every player's per-frame step, in handle order.
  void Update();

private:
  struct CEntry {
    std::shared_ptr<ISoundPlayer> player;
    int gain = 1000;
  };
  const CEntry* Find(uint32_t handle) const;

  ISoundPlayerFactory& m_factory;
  CSoundLoaders& m_loader;
  uint32_t m_next = 1;
  int m_master = 1000;
  std::map<uint32_t, CEntry> m_entries;
  FinishHandler m_defaultHandler;
  std::vector<std::shared_ptr<ISoundPlayer>> m_updating; // reused by Update
};

} // namespace orvanta
