#pragma once
#include <cmath>
#include <cstdint>

namespace er {

// Game time is kept in whole microseconds so that long runs never drift.
using Ticks = std::int64_t;
inline constexpr Ticks kTicksPerSecond = 1'000'000;

inline Ticks secondsToTicks(double seconds) {
  return static_cast<Ticks>(std::llround(seconds * static_cast<double>(kTicksPerSecond)));
}
inline double ticksToSeconds(Ticks t) { return static_cast<double>(t) / static_cast<double>(kTicksPerSecond); }

// The fixed step of every run: frame n ends at n * 1/60 s, rounded down to a tick.
inline constexpr int kFramesPerSecond = 60;
inline constexpr Ticks frameEndTime(std::int64_t frame) { return frame * kTicksPerSecond / kFramesPerSecond; }

}  // namespace er
