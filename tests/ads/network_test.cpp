// The local network's layer: the banner strip, full-screen adverts that cover
// the game, their countdowns and close control, and load answers in game time.
#include "ads/admob_banner.hpp"
#include "ads/admob_interstitial.hpp"
#include "ads/admob_reward.hpp"
#include "ads_fixture.hpp"

namespace er::test {
namespace {

class NetworkTest : public AdsFixture {
 protected:
  NetworkTest() {
    // A game control in the middle of the screen, under any full-screen advert.
    writeScene("GameScene", "g.json", R"({"objects": [
      {"name": "MoveManager", "behaviours": {"MoveManager": {"Kouryaku_Go": "Kouryaku_Go"}}},
      {"name": "Kouryaku_Go", "active": false},
      {"name": "HintButton", "pos": [0, 0], "size": [120, 120], "button": ["MoveManager.AAAAKouryaku_Open"]},
      {"name": "AdMobBanner", "behaviours": {"AdMobBanner": {"Android_Banner": "unit-b"}}},
      {"name": "AdmobReward", "behaviours": {"AdmobReward": {"Android_Reward": "unit-r"}}}]})");
    writeScene("Other", "o.json", R"({"objects": [{"name": "Elsewhere"}]})");
  }
  AdmobRewardBehaviour& reward() { return *obj("AdmobReward")->behaviour<AdmobRewardBehaviour>(); }
  AdMobBannerBehaviour& banner() { return *obj("AdMobBanner")->behaviour<AdMobBannerBehaviour>(); }
  std::string countdown() { return shown(adlayer::kCountdown) ? obj(adlayer::kCountdown)->label() : "-"; }
  void tapClose() { adWorld().tap(obj(adlayer::kClose)->worldPosition()); }
};

TEST_F(NetworkTest, LoadAnswersArriveOnTheFrameAfterTheirDelayInGameTime) {
  adWorld().loadNow("GameScene");
  const int delayFrames = static_cast<int>(config_.loadDelay * kFramesPerSecond);
  frames(delayFrames);
  EXPECT_EQ(reward().rewardedAd->status(), "loading");
  EXPECT_FALSE(shown(adlayer::kBanner));
  EXPECT_EQ(net().eventsInFlight(), 0u);  // handed over within the due frame
  frames(1);
  EXPECT_EQ(reward().rewardedAd->status(), "loaded");
  EXPECT_TRUE(shown(adlayer::kBanner));
  EXPECT_EQ(log(), std::vector<std::string>{kLoadedLine});
}

TEST_F(NetworkTest, HeldLoadsWaitPastTheirDelayUntilAnsweredOneFormatAtATime) {
  ASSERT_TRUE(net().holdLoads(true));
  adWorld().loadNow("GameScene");
  run(config_.loadDelay * 3);
  EXPECT_EQ(reward().rewardedAd->status(), "loading");
  EXPECT_FALSE(shown(adlayer::kBanner));

  ASSERT_TRUE(net().answerHeld(AdFormat::Rewarded));
  EXPECT_EQ(reward().rewardedAd->status(), "loading");  // it reaches the game with the next frame
  frames(1);
  EXPECT_EQ(reward().rewardedAd->status(), "loaded");
  EXPECT_FALSE(shown(adlayer::kBanner));  // the banner's load is still held
  EXPECT_EQ(log(), std::vector<std::string>{kLoadedLine});
  EXPECT_FALSE(net().answerHeld(AdFormat::Rewarded));  // nothing more of that format awaits
  EXPECT_FALSE(net().answerHeld(AdFormat::Interstitial));

  // A load asked for again makes the older answer stale: only the newer one counts.
  reward().loadNextAdvert();
  ASSERT_TRUE(net().answerHeld(AdFormat::Rewarded));
  EXPECT_FALSE(net().answerHeld(AdFormat::Rewarded));

  // Ending the hold lets the due answers through on the next frame.
  ASSERT_TRUE(net().holdLoads(false));
  frames(2);
  EXPECT_TRUE(shown(adlayer::kBanner));
}

TEST_F(NetworkTest, RewardedAdvertCoversTheGameAndPaysOnlyWhenWatchedToItsEnd) {
  adWorld().loadNow("GameScene");
  loadAnswered();
  log();
  reward().watchAdvert();
  EXPECT_TRUE(shown(adlayer::kScreen));
  EXPECT_TRUE(shown(adlayer::kClose));  // a rewarded advert may be closed at any time
  EXPECT_EQ(countdown(), "Reward in 5 s");

  // No tap reaches the game while the advert covers it.
  EXPECT_EQ(adWorld().tap({0, 0}), nullptr);
  EXPECT_FALSE(shown("Kouryaku_Go"));

  run(config_.rewardSeconds - 1.0 / kFramesPerSecond);
  EXPECT_EQ(countdown(), "Reward in 1 s");
  EXPECT_EQ(log(), std::vector<std::string>{kOpeningLine});
  frames(2);
  EXPECT_EQ(countdown(), "Reward earned");
  EXPECT_EQ(log(), std::vector<std::string>{kRewardedLine + "1 hints"});
  run(10);  // no second reward
  EXPECT_EQ(log(), std::vector<std::string>{});
  tapClose();
  EXPECT_FALSE(shown(adlayer::kScreen));
  EXPECT_EQ(adWorld().tap({0, 0}), obj("HintButton"));  // the game takes taps again
}

TEST_F(NetworkTest, InterstitialOffersItsCloseControlOnlyAfterItsCountdown) {
  writeScene("TitleScene", "t.json", R"({"objects": [
    {"name": "AdMobinterstitial", "behaviours": {"AdMobinterstitial": {"Android_Interstitial": "unit-i"}}}]})");
  adWorld().loadNow("TitleScene");
  loadAnswered();
  obj("AdMobinterstitial")->behaviour<AdMobinterstitial>()->showIfLoaded();
  EXPECT_STREQ(net().showing(), "interstitial");
  EXPECT_EQ(countdown(), "Close in 5 s");
  EXPECT_FALSE(shown(adlayer::kClose));
  run(config_.interstitialSeconds - 1.0 / kFramesPerSecond);
  EXPECT_EQ(countdown(), "Close in 1 s");
  tapClose();  // not offered yet: the tap lands on the advert
  EXPECT_STREQ(net().showing(), "interstitial");
  frames(1);
  EXPECT_TRUE(shown(adlayer::kClose));
  EXPECT_EQ(countdown(), "-");
  tapClose();
  EXPECT_STREQ(net().showing(), "none");
}

TEST_F(NetworkTest, AShowingAdvertOutlivesItsOwnerAndTheScene) {
  adWorld().loadNow("GameScene");
  loadAnswered();
  reward().watchAdvert();
  adWorld().loadNow("Other");  // AdmobReward and its advert object are gone
  EXPECT_TRUE(shown(adlayer::kScreen));
  EXPECT_EQ(net().liveAdverts(), 1);  // only the surviving banner
  run(config_.rewardSeconds + 0.1);
  tapClose();
  frames(2);
  EXPECT_FALSE(shown(adlayer::kScreen));
  EXPECT_EQ(log(), std::vector<std::string>{kLoadedLine});  // the later events had nobody to reach
}

TEST_F(NetworkTest, BannerShowsOnceLoadedUntilDestroyed) {
  adWorld().loadNow("GameScene");
  EXPECT_EQ(banner().banner->status(), "loading");
  loadAnswered();
  EXPECT_TRUE(shown(adlayer::kBanner));
  // The strip lies over the top of the screen without taking its taps.
  EXPECT_EQ(adWorld().hitTest(obj(adlayer::kBanner)->worldPosition()), nullptr);
  banner().destroy();
  EXPECT_FALSE(shown(adlayer::kBanner));
  banner().show();
  banner().destroy();
  frames(1);
  EXPECT_FALSE(shown(adlayer::kBanner));
  EXPECT_EQ(net().liveBanners(), 0);
  EXPECT_EQ(net().bannerStatus(), "none");
}

TEST_F(NetworkTest, ABannerThatFailsToLoadNeverShows) {
  config_.fill = false;
  adWorld().loadNow("GameScene");
  run(5);
  EXPECT_FALSE(shown(adlayer::kBanner));
  EXPECT_EQ(banner().banner->status(), "failed");
  EXPECT_EQ(reward().noAdvert, 1);
}

}  // namespace
}  // namespace er::test
