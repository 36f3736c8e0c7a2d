// The two fade sequences: 26 frames 0.02 s apart, the back control blocked
// while they run, and the view swap at the darkest frame.
#include <string>
#include <utility>
#include <vector>

#include "rooms/mechanisms_fixture.hpp"

namespace er::test {
namespace {

// The constructor loads the scene, so the times below count from a moment when no fade is running.
class FadeTest : public MechanismsFixture {
 protected:
  FadeTest() { begin(); }

  // The overlay's frames of one whole fade started now.
  std::vector<std::pair<double, std::string>> expectedFrames(const std::string& frames) {
    std::vector<std::pair<double, std::string>> out;
    const Ticks start = world().now();
    for (int step = 1; step <= 26; ++step) {
      // Steps 1 to 13 show frames 1 to 13; then step 14 shows 26 - 14 = 12, and step 26 shows 0.
      int frame = step <= 13 ? step : 26 - step;
      // A step takes effect at the end of the frame that reaches its due time, so frameOf rounds
      // 0.02 * step up to a frame boundary.
      out.emplace_back(frameOf(start, 0.02 * step), frames + "/" + std::to_string(frame));
    }
    return out;
  }
};

TEST_F(FadeTest, TheOverlayDarkensToFrame13AndBrightensAgainInPointFiveTwoSeconds) {
  for (const char* which : {"AAAFADE_0", "AAAFADE2_0"}) {
    SCOPED_TRACE(which);
    const bool first = std::string(which) == "AAAFADE_0";
    const std::string overlay = first ? "Fade_Go" : "Fade2_Go";
    // Computed before the tap, because it takes the current time as the start of the fade.
    auto want = expectedFrames(first ? "Fade_Sp" : "Fade2_Sp");
    tap(which);
    EXPECT_EQ(room("NoBack2_In"), 1);
    EXPECT_EQ(pictureOf(overlay), (first ? "Fade_Sp/0" : "Fade2_Sp/0"));
    // Frame 1 follows frame 0 and frame 0 ends it, so every step is a change.
    auto got = pictureTrace(overlay, 0.52);
    EXPECT_EQ(got, want);
    EXPECT_EQ(room("NoBack2_In"), 0);
    EXPECT_EQ(world().pendingCalls(), 0u);
  }
}

TEST_F(FadeTest, TheFirstFadeSwapsTheViewAtItsDarkestStep) {
  const std::vector<std::pair<std::string, std::string>> swaps = {
      {"MAE", "NIWA1"},  {"GENKAN", "USIRO"},  {"KAIDAN", "UE"},   {"UE", "MAE"},
      {"OMUE", "OMMAE"}, {"NIWADOOR", "OMUE"}, {"TUKUE", "TUKUE"}, {"NOT_A_VIEW", "NOT_A_VIEW"},
  };
  for (const auto& [from, to] : swaps) {
    SCOPED_TRACE(from);
    moves().wallNo = "MAE";
    moves().Display();
    moves().wallNo = from;  // a view id outside the table leaves the canvas where it is
    const Ticks start = world().now();
    tap("AAAFADE_0");
    runBefore(start, 0.26);
    EXPECT_EQ(moves().wallNo, from);
    EXPECT_EQ(canvas(), cellOf("MAE"));
    world().step();
    EXPECT_EQ(moves().wallNo, to);
    EXPECT_EQ(pictureOf("Fade_Go"), "Fade_Sp/13");
    EXPECT_EQ(canvas(), to == "NOT_A_VIEW" ? cellOf("MAE") : cellOf(to));
    run(0.3);
    EXPECT_EQ(moves().wallNo, to) << "one swap per fade";
    EXPECT_EQ(room("NoBack2_In"), 0);
  }
}

TEST_F(FadeTest, TheSwapTakesTheViewShownAtTheDarkestStep) {
  moves().wallNo = "MAE";
  const Ticks start = world().now();
  tap("AAAFADE_0");
  runUntil(start, 0.1);
  // Changed between the tap and the darkest step: a view remembered at the tap would give NIWA1,
  // the one read at the swap gives UE.
  moves().wallNo = "KAIDAN";
  runUntil(start, 0.26);
  EXPECT_EQ(moves().wallNo, "UE");
}

TEST_F(FadeTest, TheSecondFadeOnlyRedrawsTheView) {
  moves().wallNo = "MAE";
  // A place that is not MAE's cell, so that the redraw is visible although the view stays the
  // same.
  world().find("ViewCanvas")->setLocalPosition({5, 5, 0});
  const Ticks start = world().now();
  tap("AAAFADE2_0");
  runBefore(start, 0.26);
  EXPECT_EQ(canvas(), (Vec3{5, 5, 0}));
  world().step();
  EXPECT_EQ(moves().wallNo, "MAE");
  EXPECT_EQ(canvas(), cellOf("MAE"));
}

TEST_F(FadeTest, TwoFadesRunInterleavedAndTheFirstEndFreesTheBack) {
  moves().wallNo = "MAE";
  const Ticks start = world().now();
  tap("AAAFADE_0");
  runUntil(start, 0.1);
  const Ticks second = world().now();
  // Starts about 0.1 s into the first fade without cancelling it, so each fade keeps its own swap
  // and its own end.
  tap("AAAFADE_0");
  runUntil(start, 0.26);
  EXPECT_EQ(moves().wallNo, "NIWA1");
  runUntil(second, 0.26);
  EXPECT_EQ(moves().wallNo, "NIWA1") << "NIWA1 leads nowhere: the second swap leaves it";
  // Both fades are still running here, one frame before the first one ends.
  runBefore(start, 0.52);
  EXPECT_EQ(room("NoBack2_In"), 1);
  world().step();
  EXPECT_EQ(room("NoBack2_In"), 0) << "the first fade's end clears the flag while the second runs";
  runUntil(second, 0.52);
  EXPECT_EQ(room("NoBack2_In"), 0);
  // The second fade is the last to write the overlay, and it too finishes on frame 0.
  EXPECT_EQ(pictureOf("Fade_Go"), "Fade_Sp/0");
}

}  // namespace
}  // namespace er::test
