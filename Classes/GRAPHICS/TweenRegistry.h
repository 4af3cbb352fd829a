// The process-wide registry of running tweens, advanced once per frame.
// Handles are positive and never reused during a run.
#pragma once

#include "GRAPHICS/Tween.h"

#include <map>
#include <memory>

namespace orvanta {

class CTweenRegistry {
public:
  // The process-wide registry.
  static CTweenRegistry& Instance();

  // Takes the tween and returns its handle. Tweens registered while the
  // registry updates start with the next update.
  int Register(std::unique_ptr<ITween> tween);
  bool IsAlive(int handle) const;
  // Unknown handles are ignored.
  void Stop(int handle);
  void Finish(int handle);
  // Advances every tween to now (ms) and drops the finished ones.
  void Update(uint32_t now);
  // Drops every tween without completion.
  void Clear();
  std::size_t Size() const { return m_tweens.size() + m_pending.size(); }

private:
  ITween* Find(int handle) const;

  std::map<int, std::unique_ptr<ITween>> m_tweens;
  std::map<int, std::unique_ptr<ITween>> m_pending;  // registered while updating
  bool m_updating = false;
  int m_next = 1;
};

inline int RegisterTween(std::unique_ptr<ITween> tween) {
  return CTweenRegistry::Instance().Register(std::move(tween));
}
inline bool IsTweenAlive(int handle) { return CTweenRegistry::Instance().IsAlive(handle); }
inline void StopTween(int handle) { CTweenRegistry::Instance().Stop(handle); }
inline void FinishTween(int handle) { CTweenRegistry::Instance().Finish(handle); }
inline void UpdateAllTweens(uint32_t now) { CTweenRegistry::Instance().Update(now); }

} // namespace orvanta
