#include "GRAPHICS/TweenQueue.h"

namespace orvanta {

bool CTweenQueue::Update(uint32_t now) {
  while (!m_tweens.empty()) {
    m_updating = true;
    bool done = m_tweens.front()->Update(now);
    m_updating = false;
    // The front's completion may have ended the whole queue.
    if (m_ended) {
      m_tweens.clear();
      return true;
    }
    if (!done) return false;
    m_tweens.pop_front();
  }
  return true;
}

// Each tween leaves the queue before its completion runs, so a completion
// that ends the queue again meets only the tweens still waiting. While the
// queue updates, the front tween is inside its own Update and is dropped
// only when that returns.
void CTweenQueue::End(bool finish) {
  std::size_t busy = 0;
  if (m_updating) {
    m_ended = true;
    busy = 1;
    finish ? m_tweens.front()->Finish() : m_tweens.front()->Stop();
  }
  while (m_tweens.size() > busy) {
    std::unique_ptr<ITween> tween = std::move(m_tweens[busy]);
    m_tweens.erase(m_tweens.begin() + busy);
    finish ? tween->Finish() : tween->Stop();
  }
}

} // namespace orvanta
