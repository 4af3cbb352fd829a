/*
 * Paces frames with CFps and runs the frame loop in CGameApplication::Run. Each pass plays any
 * scripted input and drains window messages. Wait then decides when the frame may run and whether
 * its Render is skipped; Update runs on every frame. Times are kept in 1/1024 ms ticks, so the
 * period drifts far less than whole milliseconds would.
 */
#include "app/GameApplication.h"

#include "app/GameWindow.h"
#include "platform/Clock.h"
#include "platform/ScriptedInput.h"

namespace orvanta {

namespace {

// One second in ticks, less one: the most a frame may lag.
constexpr uint32_t kMaxLag = 1023999;

} // namespace

CFps::CFps(uint32_t rate, ClockFn clock, SleepFn sleep)
    : m_clock(clock ? std::move(clock) : ClockFn(GetTimeMs)),
      m_sleep(sleep ? std::move(sleep) : SleepFn(SleepMs)),
      m_rate(rate) {
  Reset();
}

void CFps::Reset() {
  // At 60 Hz the period is 1024000 / 60 = 17066 ticks, about 16.67 ms.
  m_period = 1024000 / (m_rate ? m_rate : 60);
  m_lastTick = 0;
  m_carry = 0;
  m_skipRender = false;
  m_noWait = false;
}

uint32_t CFps::ReadClock() {
  m_time = m_clock();
  return m_time * 1024u;
}

void CFps::SetVirtualClock(bool on) {
  m_virtual = on;
  m_virtualFrames = 0;
}

void CFps::Wait() {
  if (m_virtual) {
    // Starts at 1: 0 reads as "not started" in places.
    m_time = static_cast<uint32_t>(1 + m_virtualFrames * 1000 / (m_rate ? m_rate : 60));
    ++m_virtualFrames;
    m_skipRender = false;
    return;
  }
  if (m_noWait) {
    ReadClock();
    m_lastTick = 0;
    m_skipRender = false;
    return;
  }
  uint32_t now = ReadClock();
  if (!m_lastTick) {
    m_lastTick = now;
    m_skipRender = false;
    return;
  }
  if (now - m_lastTick > kMaxLag) {
    Reset();
    m_lastTick = now;
    return;
  }
  int32_t a = m_carry + static_cast<int32_t>(m_period);
  // r is the number of ticks left until this frame is due: the last tick, plus one period, plus
  // the carry, less now.
  int32_t r = static_cast<int32_t>(m_lastTick + static_cast<uint32_t>(a) - now);
  if (r < 0) {
    // When late, the deadline stays anchored at the last tick and grows by one period per call, so
    // later frames run without sleeping until the schedule catches up.
    m_carry = a;
    m_skipRender = true;
    return;
  }
  if (r < 1024) {
    m_lastTick = now;
    m_carry = r;
  } else {
    m_sleep(static_cast<uint32_t>(r) / 1024);
    m_lastTick = ReadClock();
    // The sleep's overshoot or shortfall carries into the next period: r = 12066 with 11264 ticks
    // actually slept leaves 802.
    m_carry = r + static_cast<int32_t>(now - m_lastTick);
  }
  m_skipRender = false;
}

int CGameApplication::Run() {
  for (;;) {
    if (m_scripted) m_scripted->Play(m_frames, m_scriptedWindow);
    Message m;
    while (PeekMessage(m)) {
      if (m.id == WM_QUIT) return 0;
      CWindow::Dispatch(m);
    }
    if (m_frameLimit >= 0 && m_frames >= m_frameLimit) {
      // Close as asked; should that not end the loop, end it anyway.
      if (m_limitReached) return 0;
      m_limitReached = true;
      // The loop continues so that the quit message posted by OnFrameLimit is pumped; the second
      // arrival at the limit returns.
      OnFrameLimit();
      continue;
    }
    m_fps.Wait();
    Update();
    if (!m_fps.ShouldSkipRender()) Render();
    ++m_frames;
  }
}

} // namespace orvanta
