// Timeline animations: display objects (frames) by start time in ms since
// the animation began; an empty frame is an end marker where the timeline
// starts again. Frames are drawn inside the animation's own transform.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "GRAPHICS/DisplayObject.h"

namespace orvanta {

// The frame clock: ms, unsigned 32-bit.
using FrameClock = std::function<uint32_t()>;

class CAnimationLayer : public CDisplayObject {
public:
  using Frames = std::map<uint32_t, DisplayObjectPtr>;

  explicit CAnimationLayer(FrameClock clock) : m_clock(std::move(clock)) {}

  // With state, the copy shares the frame objects and the start time.
  std::shared_ptr<IDisplayObject> Clone(bool copyState) const override;
  // Starts the clock now with first as the only frame, at time 0.
  void Reset(DisplayObjectPtr first);
  // frames[time] := frame, replacing one of the same time; empty adds an
  // end marker.
  void AddFrame(DisplayObjectPtr frame, uint32_t time) { m_frames[time] = std::move(frame); }
  const Frames& GetFrames() const { return m_frames; }
  uint32_t GetStartTime() const { return m_start; }

protected:
  // The frame whose time span holds the elapsed time; past an end marker
  // the timeline starts again, past the last frame nothing shows.
  void OnDraw(const CMatrix2D& m, float alpha, int flags) override;

private:
  FrameClock m_clock;
  Frames m_frames;
  uint32_t m_start = 0;
};

} // namespace orvanta
