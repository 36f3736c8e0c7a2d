// Advert events are raised on the network's worker thread and reach their
// handlers on the main thread only, inside a frame. Also run under
// ThreadSanitizer (see CMakeLists.txt).
#include <chrono>
#include <cstring>
#include <thread>

#include "ads_fixture.hpp"

namespace er::test {
namespace {

// Records where each handler ran: the thread, and whether inside a frame.
struct ThreadChecker {
  std::thread::id main = std::this_thread::get_id();
  bool inFrame = false;
  int calls = 0, offMain = 0, outsideFrame = 0;
  void check() {
    ++calls;
    if (std::this_thread::get_id() != main) ++offMain;
    if (!inFrame) ++outsideFrame;
  }
};

class AdThreadTest : public AdsFixture {
 protected:
  AdThreadTest() { writeScene("S", "s.json", R"({"objects": [{"name": "Game"}]})"); }

  std::unique_ptr<RewardedAd> watched(ThreadChecker& checker) {
    auto ad = net().createRewarded("unit-r");
    auto h = [&checker] { checker.check(); };
    auto he = [&checker](const AdError&) { checker.check(); };
    ad->onAdLoaded(h);
    ad->onAdFailedToLoad(he);
    ad->onAdOpening(h);
    ad->onAdFailedToShow(he);
    ad->onUserEarnedReward([&checker](const AdReward&) { checker.check(); });
    ad->onAdClosed(h);
    return ad;
  }
  void step(ThreadChecker& checker) {
    checker.inFrame = true;
    adWorld().step();
    checker.inFrame = false;
  }
};

TEST_F(AdThreadTest, EventsAreHandedToTheMainThreadAndRunOnlyInAFrame) {
  config_.loadDelay = 0;
  config_.rewardSeconds = 0;
  adWorld().loadNow("S");
  EXPECT_NE(net().workerThread(), std::this_thread::get_id());
  ThreadChecker checker;
  auto ad = watched(checker);
  ad->loadAd(AdRequest::makeDefault());
  // The worker has raised the event and handed it over; no handler has run.
  EXPECT_EQ(net().eventsInFlight(), 0u);
  EXPECT_EQ(checker.calls, 0);
  EXPECT_FALSE(ad->isLoaded());
  step(checker);
  EXPECT_TRUE(ad->isLoaded());
  ad->show();
  step(checker);  // opening; the reward falls due in this frame's network step
  step(checker);  // reward
  net().closeShowing();
  EXPECT_EQ(checker.calls, 3);
  step(checker);  // closed
  ad->show();     // used: fails to show
  step(checker);
  EXPECT_EQ(checker.calls, 5);
  EXPECT_EQ(checker.offMain, 0);
  EXPECT_EQ(checker.outsideFrame, 0);
}

TEST_F(AdThreadTest, RealTimeLoadsFromTheWorkerReachTheMainThreadOnly) {
  // Many adverts at once, answered after short wall-clock delays while the
  // main thread keeps running frames: the handlers and the game state they
  // change are touched on the main thread alone.
  config_.loadDelay = 0.002;
  config_.rewardSeconds = 0;
  net_ = std::make_unique<LocalAdNetwork>(config_);
  world_ = std::make_unique<World>(services(net_.get()), net_->scenes(loader()), classes_);
  net_->attach(*world_, LocalAdNetwork::Timing::RealTime);
  world_->loadNow("S");

  ThreadChecker checker;
  std::vector<std::unique_ptr<RewardedAd>> ads;
  for (int i = 0; i < 40; ++i) {
    if (i % 4 == 0) net_->setNextLoad(AdFormat::Rewarded, false, "No fill");
    ads.push_back(watched(checker));
    ads.back()->loadAd(AdRequest::makeDefault());
  }
  // Bounded by the clock, generously: under a sanitizer on a loaded machine
  // the worker's answers come late; the loop ends as soon as all are in.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  int shown = 0;
  while ((shown < 10 || checker.calls < 40 + 3 * shown) && std::chrono::steady_clock::now() < deadline) {
    step(checker);
    // Show, earn and close the loaded adverts one by one, as a player would.
    if (std::strcmp(net_->showing(), "none") != 0) {
      net_->finishShowing();
      net_->closeShowing();
    } else if (shown < 10) {
      for (auto& ad : ads)
        if (ad->isLoaded()) {
          ad->show();
          ++shown;
          break;
        }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // 40 load answers, and opening, reward and closed for each advert shown.
  EXPECT_EQ(shown, 10) << "adverts shown before the 90 s limit";
  EXPECT_EQ(checker.calls, 40 + 3 * shown);
  EXPECT_EQ(checker.offMain, 0);
  EXPECT_EQ(checker.outsideFrame, 0);
  net_->detach();
  world_.reset();
}

}  // namespace
}  // namespace er::test
