// Timeline animations: the frame due at the current time.
#include "GRAPHICS/AnimationLayer.h"

namespace orvanta {

std::shared_ptr<IDisplayObject> CAnimationLayer::Clone(bool copyState) const {
  auto o = std::make_shared<CAnimationLayer>(m_clock);
  if (copyState) *o = *this;
  return o;
}

void CAnimationLayer::Reset(DisplayObjectPtr first) {
  m_start = m_clock();
  m_frames.clear();
  m_frames[0] = std::move(first);
}

// A frame shows from its time until the next time in the map. An end
// marker at t <= elapsed moves the start by whole periods of t at once, so
// the walk restarts at most once; a marker at 0 would restart for ever and
// draws nothing instead.
void CAnimationLayer::OnDraw(const CMatrix2D& m, float alpha, int) {
  uint32_t elapsed = m_clock() - m_start;
  for (;;) {
    const DisplayObjectPtr* shown = nullptr;
    bool restart = false;
    for (const auto& [time, frame] : m_frames) {
      if (time > elapsed) {
        if (shown && *shown) (*shown)->Draw(m, alpha);
        return;
      }
      if (!frame) {
        if (time == 0) return;
        m_start += time * (elapsed / time);
        elapsed %= time;
        restart = true;
        break;
      }
      shown = &frame;
    }
    if (!restart) return;
  }
}

} // namespace orvanta
