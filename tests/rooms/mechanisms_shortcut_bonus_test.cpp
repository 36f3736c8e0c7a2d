// The hidden shortcut and the entry into the bonus area.
#include <string>

#include "rooms/mechanisms_fixture.hpp"

namespace er::test {
namespace {

class ShortcutTest : public MechanismsFixture {
 protected:
  ShortcutTest() { begin(); }
  void taps(int control, int n) {
    for (int i = 0; i < n; ++i) tap("AAAAShort" + std::to_string(control));
  }
  // Fills the four counters in their order but does not bring up the panel; the tests add one more
  // tap on control 4 for that.
  void fullEntry() {
    for (int c = 1; c <= 4; ++c) taps(c, kShortTaps);
  }
  // One digit per counter, in control order. "2000" is unambiguous because a counter stops at
  // kShortTaps, which is 3 here.
  std::string counters() {
    return std::to_string(room("Short_In1")) + std::to_string(room("Short_In2")) + std::to_string(room("Short_In3")) +
           std::to_string(room("Short_In4"));
  }
};

TEST_F(ShortcutTest, TapsOutOfTurnAreIgnoredAndResetNothing) {
  taps(2, 1);
  taps(3, 1);
  taps(4, 1);
  EXPECT_EQ(counters(), "0000");
  // Two of the three taps leave counter 1 at 2, so it is not yet control 2's turn.
  taps(1, kShortTaps - 1);
  taps(2, 1);
  EXPECT_EQ(counters(), "2000");
  taps(1, 5);
  EXPECT_EQ(counters(), "3000") << "a full counter stays full";
  taps(3, 1);
  EXPECT_EQ(counters(), "3000");
  taps(2, 5);
  taps(3, 5);
  EXPECT_EQ(counters(), "3330");
  // The third tap only fills the counter; the panel comes with a tap that finds all four already
  // full.
  taps(4, kShortTaps);
  EXPECT_EQ(counters(), "3333");
  EXPECT_FALSE(shown("Short_Go")) << "the panel needs one more tap on control 4";
  taps(4, 1);
  EXPECT_TRUE(shown("Short_Go"));
  EXPECT_EQ(counters(), "3333");
}

TEST_F(ShortcutTest, ThePanelIsOfferedOnlyBeforeTheFirstItemAndTheFirstLock) {
  fullEntry();
  items().pickedUp[1] = 1;
  taps(4, 1);
  EXPECT_FALSE(shown("Short_Go"));
  items().pickedUp[1] = 0;
  room("t1open") = 1;
  taps(4, 1);
  EXPECT_FALSE(shown("Short_Go"));
  room("t1open") = 0;
  taps(4, 1);
  EXPECT_TRUE(shown("Short_Go"));
}

TEST_F(ShortcutTest, BackHidesThePanelAndStartsTheEntryAgain) {
  fullEntry();
  taps(4, 1);
  tap("AAAAShortModori");
  EXPECT_FALSE(shown("Short_Go"));
  EXPECT_EQ(counters(), "0000");
  // With the counters back at 0, control 4 is out of turn again and its tap counts for nothing.
  taps(4, 1);
  EXPECT_FALSE(shown("Short_Go"));
}

TEST_F(ShortcutTest, AcceptingOpensTheFirstExitGivesTheDoorItemAndFreesTheAdverts) {
  fullEntry();
  taps(4, 1);
  tap("AAAAShortOk");
  EXPECT_EQ(reward().noAdvert, 1);
  EXPECT_EQ(room("t7open"), 1);
  EXPECT_EQ(items().pickedUp[18], 1);
  EXPECT_EQ(items().pickedUp[43], 0) << "the bonus door's item only in bonus mode";
  EXPECT_TRUE(shown("Short_Go")) << "the handler leaves the panel shown";
  EXPECT_EQ(counters(), "3333");
  items().bonusMode = 1;
  tap("AAAAShortOk");
  EXPECT_EQ(items().pickedUp[43], 1);
}

TEST_F(ShortcutTest, ACountBelowOneNeverOffersTheShortcut) {
  moves().shortcut.tapsPerControl = 0;
  taps(4, 3);
  tap("AAAAShortCheck");
  EXPECT_FALSE(shown("Short_Go"));
  EXPECT_EQ(counters(), "0000");
}

TEST_F(ShortcutTest, TheBonusButtonAsksForAnAdvertUnlessNoneCouldBeLoaded) {
  tap("AAAAOmkCheck");
  EXPECT_TRUE(shown("OmkCheck_Go"));
  EXPECT_EQ(sounds(), "Kami_Oto");
  EXPECT_EQ(world().pendingCalls(), 0u);
  tap("AAAAOmkMiss");
  EXPECT_FALSE(shown("OmkCheck_Go"));
  EXPECT_EQ(sounds(), "Kami_Oto");
  EXPECT_EQ(items().bonusMode, 0);

  reward().noAdvert = 1;
  tap("AAAAOmkCheck");
  EXPECT_TRUE(shown("OmkFade_Go"));
  EXPECT_FALSE(shown("OmkCheck_Go"));
  EXPECT_EQ(items().bonusMode, 1);
  EXPECT_EQ(sounds(), "-");
}

TEST_F(MechanismsFixture, TheBonusReloadsTheSceneAtOmmaeWithFlagsAndItemsKept) {
  begin(/*itemsRunning=*/true);
  room("t7open") = 1;
  room("t13open") = 1;
  items().pickedUp[18] = 1;
  items().pickedUp[5] = 1;
  moves().wallNo = "MON";
  const Ticks start = world().now();
  tap("AAAAOmkPlay");
  EXPECT_TRUE(shown("OmkFade_Go"));
  runBefore(start, 3.0);
  EXPECT_TRUE(shown("OmkFade_Go"));
  const SceneObject* before = world().find("MoveManager");
  world().step();
  ASSERT_NE(world().find("MoveManager"), before) << "the scene was loaded again";
  EXPECT_EQ(moves().wallNo, "OMMAE");
  EXPECT_EQ(canvas(), cellOf("OMMAE"));
  EXPECT_FALSE(shown("OmkFade_Go"));
  EXPECT_EQ(items().bonusMode, 1);
  EXPECT_EQ(room("t7open"), 1);
  EXPECT_EQ(room("t13open"), 1);
  EXPECT_EQ(items().pickedUp[18], 1);
  EXPECT_EQ(items().pickedUp[5], 1);
  EXPECT_EQ(reward().noAdvert, 0) << "the advert state starts afresh";
}

}  // namespace
}  // namespace er::test
