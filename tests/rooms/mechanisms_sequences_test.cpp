// The light, moving-door, orb and tree chains: the frames they show, at
// which moments, and the answers the two clues spell.
#include <string>
#include <utility>
#include <vector>

#include "rooms/mechanisms_fixture.hpp"

namespace er::test {
namespace {

using Trace = std::vector<std::pair<double, std::string>>;

// The frames of a trace at the moments that calls due at `dues` run.
Trace expected(Ticks start, const std::vector<std::pair<double, std::string>>& dues) {
  Trace out;
  // Each due time becomes the time of the frame that runs the call, so a trace can be compared for
  // equality without a tolerance.
  for (const auto& [due, sprite] : dues) out.emplace_back(frameOf(start, due), sprite);
  return out;
}

class SequenceTest : public MechanismsFixture {
 protected:
  // Because the scene starts here, a test that needs saved values at the start has to use
  // MechanismsFixture and call begin() itself.
  SequenceTest() { begin(); }
};

TEST_F(SequenceTest, TheLightFlashesTheAnswerOfItsLockOverNinePointTwoSeconds) {
  items().lampItem1In = items().lampItem2In = 1;
  locks().keypad1Answer = {2, 1, 1, 2, 1};  // buttons 1 and 2 light frames 2 and 3
  const Ticks start = world().now();
  tap("AALight_ON");
  EXPECT_EQ(pictureOf("Light_Go"), "Light_Sp/1");
  EXPECT_EQ(room("NoBack_In"), 1);
  EXPECT_EQ(sounds(), "push1");
  Trace t = pictureTrace("Light_Go", 9.2);
  EXPECT_EQ(t, expected(start, {{0.2, "Light_Sp/3"},
                                {1.2, "Light_Sp/0"},
                                {2.2, "Light_Sp/2"},
                                {3.2, "Light_Sp/0"},
                                {4.2, "Light_Sp/2"},
                                {5.2, "Light_Sp/0"},
                                {6.2, "Light_Sp/3"},
                                {7.2, "Light_Sp/0"},
                                {8.2, "Light_Sp/2"},
                                {9.2, "Light_Sp/0"}}));
  EXPECT_EQ(room("NoBack_In"), 0) << "LIGHT10 ends the block of the back control";
  EXPECT_EQ(world().pendingCalls(), 0u) << "no flag, no further step";
}

TEST_F(SequenceTest, TheLightReadsItsLocksAnswerWhenEachFrameIsShown) {
  items().lampItem1In = items().lampItem2In = 1;
  locks().keypad1Answer = {1, 1, 1, 1, 1};
  tap("AALight_ON");
  run(1.0);
  EXPECT_EQ(pictureOf("Light_Go"), "Light_Sp/2");
  locks().keypad1Answer = {2, 2, 2, 2, 2};
  run(1.5);
  EXPECT_EQ(pictureOf("Light_Go"), "Light_Sp/3");
}

TEST_F(SequenceTest, TheLightNeedsBothBalls) {
  for (auto [a, b] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{2, 1}}) {
    items().lampItem1In = a;
    items().lampItem2In = b;
    tap("AALight_ON");
    EXPECT_EQ(pictureOf("Light_Go"), "Light_Sp/0");
    EXPECT_EQ(room("NoBack_In"), 0);
    EXPECT_EQ(sounds(), "-");
    EXPECT_EQ(world().pendingCalls(), 0u);
  }
}

TEST_F(SequenceTest, TheLightStartedTwiceRunsTwoChainsAndTheFirstEndFreesTheBack) {
  items().lampItem1In = items().lampItem2In = 1;
  locks().keypad1Answer = {1, 1, 1, 1, 1};
  const Ticks start = world().now();
  tap("AALight_ON");
  runUntil(start, 0.5);
  const Ticks second = world().now();
  tap("AALight_ON");
  EXPECT_EQ(sounds(), "push1 push1");
  // The second chain's last lit frame, while the first chain is still dark.
  runBefore(second, 8.2);
  world().step();
  EXPECT_EQ(pictureOf("Light_Go"), "Light_Sp/2");
  runBefore(start, 9.2);
  EXPECT_EQ(room("NoBack_In"), 1);
  world().step();
  EXPECT_EQ(room("NoBack_In"), 0) << "the first chain's end clears the flag while the second runs";
  EXPECT_EQ(pictureOf("Light_Go"), "Light_Sp/0");
  runUntil(second, 9.2);
  EXPECT_EQ(pictureOf("Light_Go"), "Light_Sp/0");
  EXPECT_EQ(world().pendingCalls(), 0u);
}

TEST_F(SequenceTest, TheMovingDoorPlaysItsFiveFramesAndStays) {
  moves().wallNo = "ROKAKUOKU";
  moves().Display();
  world().find("ViewCanvas")->setLocalPosition({1, 2, 0});
  const Ticks start = world().now();
  tap("AButton_Move");
  EXPECT_EQ(sounds(), "open");
  runBefore(start, 0.18);
  EXPECT_EQ(canvas(), (Vec3{1, 2, 0}));
  world().step();
  EXPECT_EQ(canvas(), cellOf("ROKAKUOKU")) << "MOVE_1 places the canvas again";
  EXPECT_EQ(pictureOf("DoorMove_Go"), "DoorMove_Sp/1");
  EXPECT_EQ(sounds(), "Gi_Oto");
  Trace t = pictureTrace("DoorMove_Go", 2.0);
  Trace want = expected(
      start, {{0.38, "DoorMove_Sp/2"}, {0.58, "DoorMove_Sp/3"}, {0.78, "DoorMove_Sp/4"}, {0.98, "DoorMove_Sp/5"}});
  // The trace counts from the frame after MOVE_1.
  double from = frameOf(start, 0.18);
  for (auto& [time, sprite] : want) time -= from;
  EXPECT_EQ(t, want);
  EXPECT_EQ(world().pendingCalls(), 0u);
  // A later tap plays the five frames again.
  tap("AButton_Move");
  run(1.0);
  EXPECT_EQ(pictureOf("DoorMove_Go"), "DoorMove_Sp/5");
  EXPECT_EQ(sounds(), "open Gi_Oto");
}

TEST_F(SequenceTest, TheOrbNeedsBothPanelPieces) {
  items().panelHolder1 = {1, 0, 0};
  tap("AAAAOrb");
  EXPECT_EQ(room("kakure_In"), 0);
  EXPECT_EQ(room("NoBack_In"), 0);
  EXPECT_EQ(world().pendingCalls(), 0u);
  items().panelHolder1 = {0, 1, 0};
  tap("AAAAOrb");
  EXPECT_EQ(room("kakure_In"), 0);
}

TEST_F(SequenceTest, TheOrbTurnsToTheTreeAndStartsItsEndlessClue) {
  items().panelHolder1 = {1, 1, 0};
  locks().sink2Answer = {3, 1, 2, 2, 3, 1};
  moves().wallNo = "MAE";
  const Ticks start = world().now();
  tap("AAAAOrb");
  EXPECT_EQ(room("kakure_In"), 1);
  EXPECT_EQ(room("NoBack_In"), 1);
  runBefore(start, 1.0);
  moves().wallNo = "HEKOMI";  // whatever is shown when ORB_1 runs
  world().step();
  EXPECT_EQ(moves().wallNo, "NIWA2");
  EXPECT_EQ(canvas(), cellOf("NIWA2"));
  EXPECT_EQ(room("NoBack_In"), 1);
  runBefore(start, 2.5);
  EXPECT_EQ(room("NoBack_In"), 1);
  EXPECT_EQ(pictureOf("Tree_Go"), "Tree_Sp/0");
  world().step();
  EXPECT_EQ(room("NoBack_In"), 0);
  EXPECT_EQ(pictureOf("Tree_Go"), "Tree_Sp/3") << "ORB_2 runs TREE0 at once";

  // Two full cycles of 13.5 s: six lit frames a second apart with dark ones
  // between, then 2.5 s of dark before TREE0 comes round again.
  Trace t = pictureTrace("Tree_Go", 27.0);
  std::vector<std::pair<double, std::string>> dues;
  const char* lit[] = {"Tree_Sp/3", "Tree_Sp/1", "Tree_Sp/2", "Tree_Sp/2", "Tree_Sp/3", "Tree_Sp/1"};
  for (int cycle = 0; cycle < 2; ++cycle)
    for (int step = 0; step <= 11; ++step) {
      if (cycle == 0 && step == 0) continue;  // already shown
      double due = 2.5 + 13.5 * cycle + step;
      dues.emplace_back(due, step % 2 == 0 ? lit[step / 2] : "Tree_Sp/0");
    }
  dues.emplace_back(2.5 + 27.0, lit[0]);  // the third cycle begins
  Trace want = expected(start, dues);
  double from = frameOf(start, 2.5);
  for (auto& [time, sprite] : want) time -= from;
  EXPECT_EQ(t, want);
}

TEST_F(MechanismsFixture, ASavedOrbStartsTheTreeWithTheScene) {
  // Has to be stored before begin(), because the saved integer is read when the scene starts.
  prefs_->set(prefs_->key("KEY_KAKURE"), 1);
  begin();
  EXPECT_EQ(room("kakure_In"), 1);
  EXPECT_EQ(pictureOf("Tree_Go"), "Tree_Sp/2") << "TREE0's lit frame on the first frame (the scene's answer starts 2)";
  run(1.0);
  EXPECT_EQ(pictureOf("Tree_Go"), "Tree_Sp/0");
  run(1.0);
  EXPECT_EQ(pictureOf("Tree_Go"), "Tree_Sp/3");
}

}  // namespace
}  // namespace er::test
