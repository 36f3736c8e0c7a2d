// Without a worker thread (the web page's build) the network raises its
// events on the main thread and counts load delays in game time: a game sees
// the same events on the same frames as with the worker in game time.
#include <string>
#include <thread>
#include <vector>

#include "ads/admob_banner.hpp"
#include "ads/admob_interstitial.hpp"
#include "ads/admob_reward.hpp"
#include "ads_fixture.hpp"

namespace er::test {
namespace {

class MainThreadAdsTest : public AdsFixture {
 protected:
  MainThreadAdsTest() {
    writeScene("GameScene", "g.json", R"({"objects": [
      {"name": "MoveManager", "behaviours": {"MoveManager": {"Kouryaku_Go": "Kouryaku_Go"}}},
      {"name": "Kouryaku_Go", "active": false},
      {"name": "AdMobBanner", "behaviours": {"AdMobBanner": {"Android_Banner": "unit-b"}}},
      {"name": "AdmobReward", "behaviours": {"AdmobReward": {"Android_Reward": "unit-r"}}}]})");
    writeScene("TitleScene", "t.json", R"({"objects": [
      {"name": "AdMobinterstitial", "behaviours": {"AdMobinterstitial": {"Android_Interstitial": "unit-i"}}}]})");
  }

  // What the game saw, frame by frame: "frame N: <log line>" and the
  // network's state at a few moments.
  std::vector<std::string> seen;
  int frame = 0;
  void step(int n) {
    for (int i = 0; i < n; ++i) {
      adWorld().step();
      ++frame;
      for (auto& line : log()) seen.push_back("frame " + std::to_string(frame) + ": " + line);
    }
  }
  void note(const std::string& what) { seen.push_back("frame " + std::to_string(frame) + ": " + what); }

  // One session: the first rewarded advert fails to load; after a reload of
  // the scene the next one loads, is watched to its end and closed; then the
  // title's interstitial loads and shows.
  std::vector<std::string> session(LocalAdNetwork::Timing timing) {
    timing_ = timing;
    const int loadFrames = static_cast<int>(config_.loadDelay * kFramesPerSecond) + 1;
    net().setNextLoad(AdFormat::Rewarded, false, "No fill here");
    adWorld().loadNow("GameScene");
    step(loadFrames);
    note("banner " + net().bannerStatus());
    adWorld().loadNow("GameScene");
    step(loadFrames);
    obj("AdmobReward")->behaviour<AdmobRewardBehaviour>()->watchAdvert();
    step(1);
    note(std::string("showing ") + net().showing());
    step(static_cast<int>(config_.rewardSeconds * kFramesPerSecond) + 1);
    adWorld().tap(obj(adlayer::kClose)->worldPosition());
    step(2);
    note(std::string("hints ") + (shown("Kouryaku_Go") ? "open" : "closed"));
    adWorld().loadNow("TitleScene");
    step(loadFrames);
    obj("AdMobinterstitial")->behaviour<AdMobinterstitial>()->showIfLoaded();
    step(1);
    note(std::string("showing ") + net().showing());
    return seen;
  }
};

TEST_F(MainThreadAdsTest, WithoutAWorkerTheGameSeesTheSameEventsOnTheSameFrames) {
  std::vector<std::string> withWorker = session(LocalAdNetwork::Timing::GameTime);
  EXPECT_NE(net().workerThread(), std::thread::id());
  net_->detach();
  world_.reset();
  net_.reset();
  seen.clear();
  frame = 0;

  std::vector<std::string> without = session(LocalAdNetwork::Timing::MainThread);
  EXPECT_EQ(net().workerThread(), std::thread::id());  // no thread was started
  EXPECT_EQ(without, withWorker);

  // The session did what it says, so the comparison compares something.
  auto has = [&](const std::string& line) {
    for (auto& s : without)
      if (s.find(line) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has(": " + kLoadedLine));
  EXPECT_TRUE(has(": " + kRewardedLine + "1 hints"));
  EXPECT_TRUE(has(": " + kClosedLine));
  EXPECT_TRUE(has(": " + kFailedToLoadLine + "No fill here"));
  EXPECT_TRUE(has(": banner loaded"));
  EXPECT_TRUE(has(": hints open"));
  EXPECT_TRUE(has(": showing interstitial"));
}

TEST_F(MainThreadAdsTest, EventsReachHandlersOnlyInsideAFrame) {
  timing_ = LocalAdNetwork::Timing::MainThread;
  config_.loadDelay = 0;
  adWorld().loadNow("GameScene");
  auto ad = net().createRewarded("unit-x");
  int calls = 0;
  ad->onAdLoaded([&calls] { ++calls; });
  ad->loadAd(AdRequest::makeDefault());
  EXPECT_EQ(calls, 0);  // raised, not yet delivered
  EXPECT_FALSE(ad->isLoaded());
  step(1);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(ad->isLoaded());
  // An advert dropped before its answer arrives hears nothing.
  auto gone = net().createRewarded("unit-y");
  gone->onAdLoaded([&calls] { ++calls; });
  gone->loadAd(AdRequest::makeDefault());
  gone.reset();
  step(2);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace er::test
