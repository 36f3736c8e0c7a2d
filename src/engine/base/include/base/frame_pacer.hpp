#pragma once
#include <cstdint>

#include "base/ticks.hpp"

namespace er {

// Paces the game's fixed frames by a real clock, for the hosts that have one
// (the desktop window, the web page). Each look at the clock runs the frames
// that are due, at most a few: after a stall (a slow frame, a hidden page)
// the game resumes where it was instead of fast-forwarding, and the skipped
// time is forgotten.
class FramePacer {
 public:
  static constexpr int kMaxCatchUp = 5;

  // How many frames to run now, for a game at `frame`, with `clock` the real
  // time since the start.
  // `most`: how many at the most (more after a wait the host chose, such as
  // an idle sleep, whose frames are all run).
  int due(std::int64_t frame, Ticks clock, int most = kMaxCatchUp) {
    const Ticks now = gameTime(clock);
    int n = 0;
    while (n < most && frameEndTime(frame + n + 1) <= now) ++n;
    if (n == most && frameEndTime(frame + n + 1) <= now) lag_ += now - frameEndTime(frame + n);
    return n;
  }
  // The game time that `clock` stands for (the clock less the skipped time).
  Ticks gameTime(Ticks clock) const { return clock - lag_; }

 private:
  Ticks lag_ = 0;
};

}  // namespace er
