// Tweens played one after the other.
#pragma once

#include "GRAPHICS/Tween.h"

#include <deque>
#include <memory>

namespace orvanta {

class CTweenQueue : public ITween {
public:
  void Push(std::unique_ptr<ITween> tween) { m_tweens.push_back(std::move(tween)); }
  bool Empty() const { return m_tweens.empty(); }

  // Runs the front tween; one that finishes is dropped and the next starts
  // in the same call. True once the queue is empty.
  bool Update(uint32_t now) override;
  // Stop or Finish every queued tween in order, dropping each.
  void Stop() override { End(false); }
  void Finish() override { End(true); }

private:
  void End(bool finish);

  std::deque<std::unique_ptr<ITween>> m_tweens;
  bool m_updating = false;  // the front tween is inside its own Update
  bool m_ended = false;     // stopped or finished while updating
};

} // namespace orvanta
