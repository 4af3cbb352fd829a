// The frame loop: window messages first, then one paced frame of Update
// and Render.
#pragma once

#include "platform/Messages.h"

#include <cstdint>
#include <functional>

namespace orvanta {

class CScriptedInput;

// Paces frames at a fixed rate. Time is kept in 1/1024 ms ticks, modulo
// 2^32. A late frame sets the skip-render flag and the schedule catches up
// frame by frame; falling a second behind restarts the schedule instead.
class CFps {
public:
  using ClockFn = std::function<uint32_t()>;     // ms
  using SleepFn = std::function<void(uint32_t)>; // ms

  // rate 0 means 60. Without a clock or sleep, the platform's are used.
  explicit CFps(uint32_t rate = 60, ClockFn clock = {}, SleepFn sleep = {});

  // Waits for the next frame's time.
  void Wait();
  bool ShouldSkipRender() const { return m_skipRender; }
  // Frames run back to back (the interpreter is skipping).
  void SetNoWait(bool on) { m_noWait = on; }
  // The time read by the last Wait, in ms.
  uint32_t GetTime() const { return m_time; }
  // Each Wait advances the time by exactly one frame period (1000 / rate
  // ms, no rounding drift) and never sleeps: fast, repeatable runs.
  void SetVirtualClock(bool on);
  bool IsVirtualClock() const { return m_virtual; }
  uint32_t GetPeriod() const { return m_period; }

private:
  void Reset();
  uint32_t ReadClock();

  ClockFn m_clock;
  SleepFn m_sleep;
  uint32_t m_rate;
  uint32_t m_period = 0;   // 1/1024 ms
  uint32_t m_time = 0;     // ms
  uint32_t m_lastTick = 0; // 1/1024 ms; 0 when unset
  int32_t m_carry = 0;     // 1/1024 ms
  bool m_skipRender = false;
  bool m_noWait = false;
  bool m_virtual = false;
  uint64_t m_virtualFrames = 0;
};

class CGameApplication {
public:
  CGameApplication() = default;
  virtual ~CGameApplication() = default;

  // Runs until WM_QUIT; returns 0.
  virtual int Run();
  virtual void Update() = 0;
  virtual void Render() = 0;

  CFps& Fps() { return m_fps; }
  // Ends the game after this many frames (negative: no limit).
  void SetFrameLimit(int frames) { m_frameLimit = frames; }
  // Plays scripted input into window before each frame.
  void SetScriptedInput(CScriptedInput* input, WindowHandle window) {
    m_scripted = input;
    m_scriptedWindow = window;
  }
  int FrameCount() const { return m_frames; }

protected:
  // The frame limit was reached; by default the loop just ends.
  virtual void OnFrameLimit() { PostQuitMessage(0); }

  CFps m_fps;

private:
  int m_frameLimit = -1;
  int m_frames = 0;
  bool m_limitReached = false;
  CScriptedInput* m_scripted = nullptr;
  WindowHandle m_scriptedWindow = 0;
};

} // namespace orvanta
