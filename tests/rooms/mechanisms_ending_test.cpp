// The ending after a final door opens, its timings, and the end screen's
// buttons.
#include <string>

#include "rooms/mechanisms_fixture.hpp"

namespace er::test {
namespace {

class EndingTest : public MechanismsFixture {
 protected:
  EndingTest() { begin(); }

  // Unlocks and opens the house door; returns the moment of the opening tap.
  Ticks openHouseDoor() {
    items().pickedUp[18] = 1;
    items().selectedSlot = 8;
    tap("AApushButton_Door");
    const Ticks at = world().now();
    tap("AApushButton_Door");
    audio_.drain();
    return at;
  }
};

TEST_F(EndingTest, DarknessThenTheClearPictureThenTheCongratulationThenTheEndScreen) {
  const Ticks start = openHouseDoor();
  EXPECT_TRUE(shown("Clear_fadeout"));
  EXPECT_EQ(reward().gameCleared, 1);
  EXPECT_EQ(banner().destroyed, 1);

  runBefore(start, 4.5);
  EXPECT_FALSE(shown("Clear_fadein"));
  EXPECT_EQ(world().find("Title_Clear")->localPosition(), (Vec3{0, 0, 0}));
  world().step();
  EXPECT_TRUE(shown("Clear_fadein"));
  EXPECT_EQ(world().find("Title_Clear")->localPosition(), (Vec3{500, 0, 0}));
  EXPECT_EQ(world().find("Title_Clear2")->localPosition(), (Vec3{0, 0, 0}));  // the bonus area's stays out of sight

  runBefore(start, 8.5);
  EXPECT_FALSE(shown("Congratulation"));
  world().step();
  EXPECT_TRUE(shown("Congratulation"));

  runBefore(start, 10.5);
  EXPECT_FALSE(shown("OPENURL_Gamen"));
  world().step();
  EXPECT_TRUE(shown("OPENURL_Gamen"));
  EXPECT_FALSE(shown("OPENURL_Gamen2"));
  // Nothing is hidden again.
  run(5);
  for (const char* o : {"Clear_fadeout", "Clear_fadein", "Congratulation", "OPENURL_Gamen"}) EXPECT_TRUE(shown(o)) << o;
  EXPECT_EQ(world().pendingCalls(), 0u);
  EXPECT_EQ(sounds(), "-");
}

TEST_F(EndingTest, InBonusModeTheClosingPictureAndTheEndScreenAreTheBonusAreasOwn) {
  items().bonusMode = 1;
  items().pickedUp[43] = 1;
  items().selectedSlot = 3;
  tap("AAAApushButton_Door2");
  tap("AAAApushButton_Door2");
  run(4.6);
  EXPECT_EQ(world().find("Title_Clear2")->localPosition(), (Vec3{500, 0, 0}));
  EXPECT_EQ(world().find("Title_Clear")->localPosition(), (Vec3{0, 0, 0}));
  run(5.9);
  EXPECT_TRUE(shown("OPENURL_Gamen2"));
  EXPECT_FALSE(shown("OPENURL_Gamen"));
}

TEST_F(EndingTest, AnotherGameGoesBackToTheTitle) {
  tap("AAPush_Another");
  EXPECT_EQ(world().sceneName(), "GameScene");
  world().step();
  EXPECT_EQ(world().sceneName(), "TitleScene");
}

TEST_F(EndingTest, TheReviewButtonOpensTheStorePageOfThePackage) {
  tap("AAPush_Review");
  EXPECT_EQ(browser_.drain(),
            (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.example.gardenhouse"}));
  // A host that could change the URL opens nothing and leaves the game running.
  settings_.set("store.host", "evil.example/path?x=");
  tap("AAPush_Review");
  EXPECT_TRUE(browser_.drain().empty());
  EXPECT_EQ(log_.drain().size(), 1u);
}

}  // namespace
}  // namespace er::test
