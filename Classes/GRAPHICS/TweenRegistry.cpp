#include "GRAPHICS/TweenRegistry.h"

#include <vector>

namespace orvanta {

CTweenRegistry& CTweenRegistry::Instance() {
  static CTweenRegistry registry;
  return registry;
}

int CTweenRegistry::Register(std::unique_ptr<ITween> tween) {
  (m_updating ? m_pending : m_tweens)[m_next] = std::move(tween);
  return m_next++;
}

ITween* CTweenRegistry::Find(int handle) const {
  auto it = m_tweens.find(handle);
  if (it != m_tweens.end() && it->second) return it->second.get();
  it = m_pending.find(handle);
  return it != m_pending.end() ? it->second.get() : nullptr;
}

bool CTweenRegistry::IsAlive(int handle) const { return Find(handle) != nullptr; }

void CTweenRegistry::Stop(int handle) {
  if (ITween* tween = Find(handle)) tween->Stop();
}

void CTweenRegistry::Finish(int handle) {
  if (ITween* tween = Find(handle)) tween->Finish();
}

// Completions run inside Update and may register, stop or finish tweens.
// The main map keeps its shape during the pass: new tweens wait in the
// pending map, and a finished tween leaves a null entry (set before it is
// destroyed, so nothing its destruction triggers can reach it) that is
// erased afterwards.
void CTweenRegistry::Update(uint32_t now) {
  if (m_updating) return;
  m_updating = true;
  std::vector<int> done;
  for (auto& [handle, tween] : m_tweens) {
    if (!tween || !tween->Update(now)) continue;
    std::unique_ptr<ITween> dead = std::move(tween);
    dead.reset();
    done.push_back(handle);
  }
  m_updating = false;
  for (int handle : done) m_tweens.erase(handle);
  for (auto& [handle, tween] : m_pending) m_tweens[handle] = std::move(tween);
  m_pending.clear();
}

void CTweenRegistry::Clear() {
  // Moved out first: destroying a tween may release objects that stop
  // their tweens through the registry.
  auto tweens = std::move(m_tweens), pending = std::move(m_pending);
  m_tweens.clear();
  m_pending.clear();
  tweens.clear();
  pending.clear();
}

} // namespace orvanta
