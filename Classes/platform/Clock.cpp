/*
 * Measures milliseconds on std::chrono::steady_clock from the first GetTimeMs call, plus one;
 * sleeping goes through SDL_Delay.
 */
#include "platform/Clock.h"

#include <SDL.h>

#include <chrono>

namespace orvanta {

uint32_t GetTimeMs() {
  using Clock = std::chrono::steady_clock;
  static const Clock::time_point start = Clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  return static_cast<uint32_t>(ms) + 1;
}

void SleepMs(uint32_t ms) { SDL_Delay(ms); }

} // namespace orvanta
