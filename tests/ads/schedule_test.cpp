// What the title's interstitial and the review hook schedule.
#include "ads/admob_interstitial.hpp"
#include "ads/review_manager.hpp"
#include "ads_fixture.hpp"
#include "model/move_manager.hpp"
#include "shell/title_manager.hpp"

namespace er::test {
namespace {

// Gives the title and the game a scene each; the tests press the behaviours' buttons directly and
// compare the world's pending calls before and after to see what was scheduled.
class ScheduleTest : public AdsFixture {
 protected:
  ScheduleTest() {
    writeScene("TitleScene", "t.json", R"({"objects": [
      {"name": "TitleManager", "behaviours": {"TitleManager": {}}},
      {"name": "AdMobinterstitial", "behaviours": {"AdMobinterstitial": {"Android_Interstitial": "unit-i"}}}]})");
    writeScene("GameScene", "g.json", R"({"objects": [
      {"name": "MoveManager", "behaviours": {"MoveManager": {}}},
      {"name": "ReviewManager", "behaviours": {"ReviewManager": {}}}]})");
  }
  AdMobinterstitial& inter() { return *obj("AdMobinterstitial")->behaviour<AdMobinterstitial>(); }
};

TEST_F(ScheduleTest, InterstitialIsScheduledOnlyWithTheMatchingDate2) {
  struct Case {
    void (AdMobinterstitial::*push)();
    int date2;
    bool schedules;
  };
  const Case cases[] = {{&AdMobinterstitial::scheduleForNewGame, 0, true},
                        {&AdMobinterstitial::scheduleForNewGame, 1, false},
                        {&AdMobinterstitial::scheduleForContinue, 1, true},
                        {&AdMobinterstitial::scheduleForContinue, 0, false},
                        {&AdMobinterstitial::scheduleForContinue, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Date2 " << c.date2
                                    << (c.push == &AdMobinterstitial::scheduleForNewGame ? " Push_Interstitial"
                                                                                         : " Push_Interstitial_2"));
    adWorld().loadNow("TitleScene");
    loadAnswered();
    ASSERT_EQ(inter().advert->status(), "loaded");
    obj("TitleManager")->behaviour<TitleManager>()->savedGame = c.date2;
    std::size_t before = adWorld().pendingCalls();
    (inter().*c.push)();
    EXPECT_EQ(adWorld().pendingCalls(), before + (c.schedules ? 1u : 0u));
    // INTER falls due 4.5 s after the tap and shows the loaded advert.
    run(4.5 - 1.0 / kFramesPerSecond);
    EXPECT_STREQ(net().showing(), "none");
    frames(1);
    EXPECT_STREQ(net().showing(), c.schedules ? "interstitial" : "none");
    net().closeShowing();
  }
}

TEST_F(ScheduleTest, InterShowsNothingWhileTheAdvertIsNotLoaded) {
  net().setNextLoad(AdFormat::Interstitial, false, "No fill");
  adWorld().loadNow("TitleScene");
  loadAnswered();
  EXPECT_EQ(inter().advert->status(), "failed");
  inter().scheduleForNewGame();
  run(5);
  EXPECT_STREQ(net().showing(), "none");
}

TEST_F(ScheduleTest, ReviewIsScheduledOnlyOnceTheFinalDoorIsUnlocked) {
  adWorld().loadNow("GameScene");
  ReviewManager& review = *obj("ReviewManager")->behaviour<ReviewManager>();
  MoveManager& move = *obj("MoveManager")->behaviour<MoveManager>();
  for (int door : {0, 2, 1}) {
    SCOPED_TRACE(door);
    move.door = door;
    std::size_t before = adWorld().pendingCalls();
    review.askAfterFinalDoor();
    EXPECT_EQ(adWorld().pendingCalls(), before + (door == 1 ? 1u : 0u));
  }
  std::size_t scheduled = adWorld().pendingCalls();
  run(10);
  EXPECT_EQ(adWorld().pendingCalls(), scheduled - 1);  // PushButtonReview_1 ran, and did nothing else
}

}  // namespace
}  // namespace er::test
