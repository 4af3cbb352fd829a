// Time: a monotonic millisecond clock and sleeping.
#pragma once

#include <cstdint>

namespace orvanta {

// Milliseconds on a monotonic clock, truncated to 32 bits (it wraps after
// about 49 days). It reads 1 at the first call, never 0 at start-up,
// since several places take 0 for "not started".
uint32_t GetTimeMs();

// Sleeps at least ms milliseconds (with millisecond resolution).
void SleepMs(uint32_t ms);

} // namespace orvanta
