// The rewarded advert: its six handlers on the first advert of a scene load,
// three on the later ones, and what a closed advert unlocks.
#include <optional>

#include "ads/admob_reward.hpp"
#include "ads_fixture.hpp"

namespace er::test {
namespace {

class RewardTest : public AdsFixture {
 protected:
  RewardTest() {
    writeScene("GameScene", "g.json", R"({"objects": [
      {"name": "MoveManager", "behaviours": {"MoveManager": {"Kouryaku_Go": "Kouryaku_Go", "OmkFade_Go": "OmkFade_Go"}}},
      {"name": "Kouryaku_Go", "active": false},
      {"name": "OmkFade_Go", "active": false},
      {"name": "AdmobReward", "behaviours": {"AdmobReward": {"Android_Reward": "unit-rewarded"}}}]})");
  }
  void load() { adWorld().loadNow("GameScene"); }
  AdmobRewardBehaviour& reward() { return *obj("AdmobReward")->behaviour<AdmobRewardBehaviour>(); }

  // Watches the loaded advert, to its end or not, and closes it with its
  // close control.
  void watch(bool toTheEnd) {
    reward().watchAdvert();
    frames(1);
    ASSERT_STREQ(net().showing(), "rewarded");
    if (toTheEnd) run(config_.rewardSeconds + 1.0 / kFramesPerSecond);
    ASSERT_TRUE(shown(adlayer::kClose));
    adWorld().tap(obj(adlayer::kClose)->worldPosition());
    frames(1);
  }
};

TEST_F(RewardTest, FirstAdvertThatFailsFreesHintsAndBonusAndLogsTheError) {
  struct Case {
    const char* what;
    bool failLoad;
    std::optional<std::string> error;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"load fails", true, "No fill", {kFailedToLoadLine + "No fill"}},
      {"load fails with no text", true, "", {kFailedToLoadLine}},
      {"load fails with the network's text", true, std::nullopt, {kFailedToLoadLine + config_.loadError}},
      {"show fails", false, "Display busy", {kLoadedLine, kFailedToShowLine + "Display busy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.failLoad) net().setNextLoad(AdFormat::Rewarded, false, c.error);
    load();
    // Every load of the scene starts the three integers at 0.
    EXPECT_EQ(reward().noAdvert, 0);
    EXPECT_EQ(reward().hintsUnlocked, 0);
    EXPECT_EQ(reward().gameCleared, 0);
    loadAnswered();
    if (!c.failLoad) {
      net().setNextShowFails(c.error);
      reward().watchAdvert();
      frames(1);
      EXPECT_STREQ(net().showing(), "none");
    }
    EXPECT_EQ(reward().noAdvert, 1);
    EXPECT_EQ(log(), c.lines);
    EXPECT_FALSE(shown("Kouryaku_Go"));  // freed, not opened
  }
}

TEST_F(RewardTest, ClosedAdvertOpensTheHintsWhetherWatchedToTheEndOrNot) {
  for (bool toTheEnd : {true, false}) {
    SCOPED_TRACE(toTheEnd ? "watched to the end" : "closed early");
    load();
    loadAnswered();
    watch(toTheEnd);
    std::vector<std::string> lines{kLoadedLine, kOpeningLine};
    if (toTheEnd) lines.push_back(kRewardedLine + "1 hints");
    lines.push_back(kClosedLine);
    EXPECT_EQ(log(), lines);
    EXPECT_EQ(reward().hintsUnlocked, 1);
    EXPECT_TRUE(shown("Kouryaku_Go"));
    EXPECT_FALSE(shown("OmkFade_Go"));
    EXPECT_EQ(reward().noAdvert, 0);
    // The next advert is on its way at once.
    EXPECT_EQ(obj("AdmobReward")->behaviour<AdmobRewardBehaviour>()->rewardedAd->status(), "loading");
    loadAnswered();
    EXPECT_EQ(log(), std::vector<std::string>{kLoadedLine});
  }
}

TEST_F(RewardTest, AfterTheEndingAClosedAdvertStartsTheBonusInstead) {
  load();
  loadAnswered();
  reward().gameCleared = 1;
  watch(false);
  EXPECT_TRUE(shown("OmkFade_Go"));
  EXPECT_FALSE(shown("Kouryaku_Go"));
  EXPECT_EQ(reward().hintsUnlocked, 0);
}

TEST_F(RewardTest, LaterAdvertsOfASceneLoadFailWithoutALineOrLoadMiss) {
  // The second advert fails to load.
  load();
  loadAnswered();
  net().setNextLoad(AdFormat::Rewarded, false, "No fill");
  watch(false);
  loadAnswered();
  EXPECT_EQ(reward().rewardedAd->status(), "failed");
  EXPECT_EQ(reward().noAdvert, 0);
  EXPECT_EQ(log(), (std::vector<std::string>{kLoadedLine, kOpeningLine, kClosedLine}));
  // Nothing loaded: nothing shows, and since no advert can be had, hints and
  // bonus open as after a failed load; after the ending the bonus starts.
  reward().gameCleared = 1;
  reward().watchAdvert();
  frames(1);
  EXPECT_STREQ(net().showing(), "none");
  EXPECT_EQ(reward().noAdvert, 1);
  EXPECT_TRUE(shown("OmkFade_Go"));
  EXPECT_EQ(log(), std::vector<std::string>{"No rewarded advert to be had: hints and bonus open without one"});

  // The second advert loads but fails to show.
  load();
  loadAnswered();
  watch(false);
  loadAnswered();
  log();
  net().setNextShowFails("Display busy");
  reward().watchAdvert();
  frames(1);
  EXPECT_STREQ(net().showing(), "none");
  EXPECT_EQ(reward().noAdvert, 0);
  EXPECT_EQ(log(), std::vector<std::string>{});
}

TEST_F(RewardTest, WithoutNetworkOrMoveManagerNothingBreaks) {
  // No MoveManager: the closed advert still unlocks, and calls nothing.
  writeScene("Bare", "b.json", R"({"objects": [{"name": "AdmobReward", "behaviours": {"AdmobReward": {}}}]})");
  adWorld().loadNow("Bare");
  loadAnswered();
  watch(false);
  EXPECT_EQ(reward().hintsUnlocked, 1);
  reward().gameCleared = 1;
  reward().onClosed();

  // No network at all: no advert, and every handler does nothing.
  SceneLoader loader(dir_, classes_, assets_, settings_);
  World bareWorld(services(), loader, classes_);
  bareWorld.loadNow("Bare");
  AdmobRewardBehaviour& bare = *bareWorld.find("AdmobReward")->behaviour<AdmobRewardBehaviour>();
  EXPECT_EQ(bare.rewardedAd, nullptr);
  bare.loadNextAdvert();
  EXPECT_EQ(bare.rewardedAd, nullptr);
  bareWorld.step();
  EXPECT_EQ(bare.noAdvert, 0);
  // No advert can be had: choosing to watch frees hints and bonus.
  bare.watchAdvert();
  EXPECT_EQ(bare.noAdvert, 1);
}

}  // namespace
}  // namespace er::test
