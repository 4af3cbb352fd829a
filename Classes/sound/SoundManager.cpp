/*
 * Keeps playing sounds in a handle-keyed map; each entry owns its player and its unscaled gain, so
 * volumes can be recomputed when the master changes. Play hands out handles counting up from 1,
 * with 0 meaning failure. Update snapshots the players so finish handlers can call Play or Remove
 * while it runs.
 */
#include "sound/SoundManager.h"

#include "sound/SoundLoader.h"

#include <algorithm>
#include <climits>

namespace orvanta {

namespace {
// a x b / 1000 without overflow, kept within int.
int Scale(int a, int b) {
  // The product is taken in 64 bits, e.g. 800 x 500 / 1000 = 400.
  return static_cast<int>(std::clamp<int64_t>(int64_t{a} * b / 1000, INT_MIN, INT_MAX));
}
} // namespace

uint32_t CSoundManager::Play(const std::string& file, bool isStatic, bool loop, int gain) {
  // Finished sounds are collected here, not when they end.
  std::erase_if(m_entries, [](const auto& e) { return !e.second.player->IsPlaying(); });
  std::shared_ptr<ISound> sound;
  if (m_loader.Load(sound, file)) return 0;
  std::shared_ptr<ISoundPlayer> player = m_factory.Create();
  if (!player || player->Open(std::move(sound), isStatic)) return 0;
  player->SetVolume(Scale(gain, m_master));
  // On any failure here the player and sound are released and no handle is used.
  if (player->Play(loop)) return 0;
  uint32_t handle = m_next++;
  m_entries[handle] = CEntry{std::move(player), gain};
  return handle;
}

void CSoundManager::Remove(uint32_t handle) {
  auto it = m_entries.find(handle);
  if (it == m_entries.end()) return;
  // A player still held by a running Update must not call its handler.
  it->second.player->ClearFinishHandler();
  it->second.player->Stop();
  m_entries.erase(it);
}

const CSoundManager::CEntry* CSoundManager::Find(uint32_t handle) const {
  auto it = m_entries.find(handle);
  return it == m_entries.end() ? nullptr : &it->second;
}

bool CSoundManager::IsPlaying(uint32_t handle) const {
  const CEntry* e = Find(handle);
  return e && e->player->IsPlaying() != 0;
}

int CSoundManager::GetGain(uint32_t handle) const {
  const CEntry* e = Find(handle);
  return e ? e->gain : -1;
}

void CSoundManager::SetGain(uint32_t handle, int gain) {
  auto it = m_entries.find(handle);
  if (it == m_entries.end()) return;
  // The stored gain stays unscaled; only the player's volume includes the master.
  it->second.player->SetVolume(Scale(m_master, gain));
  it->second.gain = gain;
}

void CSoundManager::SetMasterVolume(int volume) {
  m_master = volume;
  for (auto& [handle, e] : m_entries) e.player->SetVolume(Scale(volume, e.gain));
}

void CSoundManager::SetFinishHandler(uint32_t handle, FinishHandler handler) {
  auto it = m_entries.find(handle);
  if (it != m_entries.end()) it->second.player->SetFinishHandler(std::move(handler));
}

void CSoundManager::ClearFinishHandler(uint32_t handle) {
  auto it = m_entries.find(handle);
  if (it != m_entries.end()) it->second.player->ClearFinishHandler();
}

// Handlers may start or remove sounds: the players are taken first, and a
// removed one has lost its handler.
void CSoundManager::Update() {
  m_updating.clear();
  // The snapshot keeps each player alive even if a handler erases its entry, and the loop never
  // walks the map it changes.
  for (auto& [handle, e] : m_entries) m_updating.push_back(e.player);
  for (std::size_t i = 0; i < m_updating.size(); ++i) {
    ISoundPlayer& player = *m_updating[i];
    const bool playing = player.IsPlaying() != 0;
    const bool own = static_cast<bool>(player.GetFinishHandler());
    player.Update();
    // Only a sound that was playing before its step and stopped during it counts; a player removed
    // earlier in this loop was stopped by Remove, so playing is already false.
    if (playing && !player.IsPlaying() && !own && m_defaultHandler) {
      // Copied so a handler that replaces the default one does not destroy the function it is
      // running in.
      FinishHandler handler = m_defaultHandler;
      handler();
    }
  }
  m_updating.clear();
}

} // namespace orvanta
