#include "GRAPHICS/Tween.h"

#include <climits>
#include <utility>

namespace orvanta {

template <typename T>
bool TTween<T>::Update(uint32_t now) {
  if (m_finished) return true;
  if (m_start == 0) {
    m_start = now + m_delay;
    m_end = m_start + m_duration;
  }
  double value;
  if (now <= m_start) value = m_from;
  else if (now < m_end) value = Ease(m_ease, now - m_start, m_from, m_to - m_from, m_end - m_start);
  else value = m_to;
  Set(value);
  // A curve may pass exactly through the end value early: the cycle ends there.
  if (value != m_to) return false;
  if (m_repeat != 0 || m_backAndForth != 0) {
    // The next cycle follows at once with the same duration, no delay.
    uint32_t start = m_start;
    m_start = m_end;
    m_end = 2 * m_end - start;
    if (m_repeat != 0) {
      if (m_repeat != -1) --m_repeat;
    } else {
      std::swap(m_from, m_to);
      m_reversed ^= 1;
      if (m_backAndForth != -1) --m_backAndForth;
    }
    return false;
  }
  Complete();
  return true;
}

// Halfway through an odd back-and-forth count the tween ends where it began.
template <typename T>
void TTween<T>::Finish() {
  if (m_finished) return;
  Set(m_backAndForth > 0 && m_backAndForth % 2 == 1 ? m_from : m_to);
  Complete();
}

// Truncates toward zero; overshoot past the range of T is clamped.
template <typename T>
void TTween<T>::Set(double value) {
  if (!m_setter) return;
  if (value >= static_cast<double>(INT_MAX)) m_setter(INT_MAX);
  else if (value <= static_cast<double>(INT_MIN)) m_setter(INT_MIN);
  else m_setter(static_cast<T>(value));
}

// Marked finished first, so a completion that finishes this tween again
// does not recurse.
template <typename T>
void TTween<T>::Complete() {
  m_finished = 1;
  std::function<void()> done = std::move(m_completion);
  m_completion = nullptr;
  if (done) done();
}

template class TTween<int>;

} // namespace orvanta
