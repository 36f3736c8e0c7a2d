// Fixed frames paced by a real clock: every due frame runs, a stall runs only
// a few and the rest of it is skipped, and the game then goes on in step with
// the clock again.
#include "base/frame_pacer.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace er {
namespace {

struct Look {
  double clockSeconds;                 // real time since the start at this look
  int due;                             // frames to run then
  double gameSeconds;                  // the game time that clock stands for, after it (to the microsecond)
  int most = FramePacer::kMaxCatchUp;  // at the most (more after an idle sleep)
};

// Runs the looks in order against a game that runs what it is told.
void play(const std::vector<Look>& looks) {
  FramePacer pacer;
  std::int64_t frame = 0;
  for (const Look& l : looks) {
    const Ticks clock = secondsToTicks(l.clockSeconds);
    int due = pacer.due(frame, clock, l.most);
    EXPECT_EQ(due, l.due) << "at " << l.clockSeconds << " s";
    frame += due;
    EXPECT_NEAR(ticksToSeconds(pacer.gameTime(clock)), l.gameSeconds, 2e-6) << "at " << l.clockSeconds << " s";
    EXPECT_LE(frameEndTime(frame), pacer.gameTime(clock)) << "no frame runs ahead of its time";
  }
}

TEST(FramePacer, RunsEveryDueFrameAndSkipsOnlyWhatAStallLeavesOver) {
  struct Case {
    const char* what;
    std::vector<Look> looks;
  } cases[] = {
      {"steady looks at 60 Hz run one frame each",
       {{1 / 60.0, 1, 1 / 60.0}, {2 / 60.0, 1, 2 / 60.0}, {3 / 60.0, 1, 3 / 60.0}}},
      {"a look before the next frame's end runs none", {{0.010, 0, 0.010}, {0.017, 1, 0.017}, {0.020, 0, 0.020}}},
      {"looks at 30 Hz run two frames each", {{2 / 60.0, 2, 2 / 60.0}, {4 / 60.0, 2, 4 / 60.0}}},
      {"a short stall is caught up in full", {{5 / 60.0, 5, 5 / 60.0}, {6 / 60.0, 1, 6 / 60.0}}},
      // 1 s late: 5 frames run, the other 55 frames' time is forgotten, and the
      // next frame falls due one frame later.
      {"a long stall runs five frames and skips the rest",
       {{1.0, 5, 5 / 60.0}, {1.0 + 0.5 / 60.0, 0, 5.5 / 60.0}, {1.0 + 1 / 60.0, 1, 6 / 60.0}}},
      {"after an idle sleep of a quarter second all its frames run",
       {{0.25, 15, 15 / 60.0, 16}, {0.25 + 1 / 60.0, 1, 16 / 60.0}}},
      {"two stalls skip twice", {{1.0, 5, 5 / 60.0}, {3.0, 5, 10 / 60.0}, {3.0 + 1 / 60.0, 1, 11 / 60.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    play(c.looks);
  }
}

}  // namespace
}  // namespace er
