// Tweens: a property moved over time from one value to another.
#pragma once

#include "GRAPHICS/Easing.h"

#include <cstdint>
#include <functional>

namespace orvanta {

class ITween {
public:
  virtual ~ITween() = default;
  // Advances to now (ms); true once finished.
  virtual bool Update(uint32_t now) = 0;
  // Finished, without touching the property and without completion.
  virtual void Stop() = 0;
  // Jumps to the end value, finishes and runs the completion.
  virtual void Finish() = 0;
};

// Moves one value from `from` to `to` along an easing curve, after a delay,
// optionally repeating (same direction) or going back and forth; counts
// are 0 for none and -1 for endless.
template <typename T>
class TTween : public ITween {
public:
  using Setter = std::function<void(T)>;

  TTween(Setter setter, T from, T to, int32_t duration, int32_t delay = 0, int32_t ease = EASE_LINEAR)
      : m_ease(ease), m_from(from), m_to(to), m_duration(duration), m_delay(delay),
        m_setter(std::move(setter)) {}

  void SetEase(int32_t ease) { m_ease = ease; }
  void SetRepeat(int32_t count) { m_repeat = count; }
  void SetBackAndForth(int32_t count) { m_backAndForth = count; }
  // Runs once, when the tween reaches its end or is finished.
  void SetCompletion(std::function<void()> done) { m_completion = std::move(done); }
  int32_t Repeat() const { return m_repeat; }
  int32_t BackAndForth() const { return m_backAndForth; }
  bool IsFinished() const { return m_finished; }
  // Whether an odd number of back-and-forth turns has been taken.
  bool IsReversed() const { return m_reversed; }

  bool Update(uint32_t now) override;
  void Stop() override { m_finished = 1; }
  void Finish() override;

private:
  void Set(double value);
  void Complete();

  int32_t m_ease;
  double m_from, m_to;
  int32_t m_duration, m_delay;
  uint32_t m_start = 0, m_end = 0;  // 0 until the first update
  int32_t m_repeat = 0, m_backAndForth = 0;
  uint8_t m_reversed = 0;           // toggled on every back-and-forth turn
  Setter m_setter;
  std::function<void()> m_completion;
  uint8_t m_finished = 0;
};

extern template class TTween<int>;

} // namespace orvanta
