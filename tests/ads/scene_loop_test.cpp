// Title to game and back, a hundred times, the way a player goes: one banner
// survives, every other advert object and layer goes with its scene, and
// memory does not grow.
#include <malloc.h>

#include <cstddef>
#include <memory>

#include "ads/admob_banner.hpp"
#include "ads/admob_interstitial.hpp"
#include "ads/admob_reward.hpp"
#include "ads_fixture.hpp"
#include "model/save_keys.hpp"
#include "save/pref_store.hpp"
#include "shell/title_manager.hpp"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// From the sanitizer runtime (sanitizer/allocator_interface.h, which g++ 12
// does not install).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace er::test {
namespace {

// Bytes of the heap in use. Under a sanitizer its own allocator serves the
// heap and glibc's counters stay 0, so it is asked instead.
std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

class SceneLoopTest : public AdsFixture {
 protected:
  SceneLoopTest() {
    writeScene("TitleScene", "t.json", R"({"objects": [
      {"name": "TitleManager", "behaviours": {"TitleManager": {}}},
      {"name": "AdMobBanner", "behaviours": {"AdMobBanner": {"Android_Banner": "unit-b"}}},
      {"name": "AdMobinterstitial", "behaviours": {"AdMobinterstitial": {"Android_Interstitial": "unit-i"}}}]})");
    writeScene("GameScene", "g.json", R"({"objects": [
      {"name": "MoveManager", "behaviours": {"MoveManager": {"Kouryaku_Go": "Kouryaku_Go"}}},
      {"name": "Kouryaku_Go", "active": false},
      {"name": "AdMobBanner", "behaviours": {"AdMobBanner": {"Android_Banner": "unit-b"}}},
      {"name": "AdmobReward", "behaviours": {"AdmobReward": {"Android_Reward": "unit-r"}}}]})");
    prefs_->set(prefs_->key(save::kDate2), 1);  // a saved game: the title continues
  }

  // Continue on the title (interstitial 4.5 s later, game scene at 5 s), close
  // the interstitial, watch a rewarded advert and close it, back to the title.
  void roundTrip() {
    adWorld().loadNow("TitleScene");
    obj("TitleManager")->behaviour<TitleManager>()->continueGame();
    obj("AdMobinterstitial")->behaviour<AdMobinterstitial>()->scheduleForContinue();
    run(5.0 + 1.0 / kFramesPerSecond);
    ASSERT_EQ(adWorld().sceneName(), "GameScene");
    ASSERT_TRUE(net().closeShowing());  // the interstitial
    loadAnswered();
    obj("AdmobReward")->behaviour<AdmobRewardBehaviour>()->watchAdvert();
    frames(1);
    ASSERT_TRUE(net().closeShowing());
    frames(2);
    ASSERT_TRUE(shown("Kouryaku_Go"));
    log();
  }

  int objectsNamed(const std::string& name) {
    int n = 0;
    adWorld().forEachInDrawOrder([&](SceneObject& o) { n += o.name() == name; });
    return n;
  }
  int objectCount() {
    int n = 0;
    adWorld().forEachInDrawOrder([&](SceneObject&) { ++n; });
    return n;
  }
};

TEST_F(SceneLoopTest, AHundredRoundTripsLeaveOneBannerAndNoGrowth) {
  for (int i = 0; i < 10; ++i) ASSERT_NO_FATAL_FAILURE(roundTrip());  // warm up caches and pools
  AdMobBannerBehaviour* banner = obj("AdMobBanner")->behaviour<AdMobBannerBehaviour>();
  const int objects = objectCount();
  const int adverts = net().liveAdverts();
  const std::size_t waiting = net().eventsInFlight();  // the next rewarded advert's load
  const std::size_t heap = heapInUse();
  {
    // The measure sees what this build allocates (it would see a leak).
    auto block = std::make_unique<char[]>(64 * 1024);
    block[0] = 1;
    // Its address escapes, or clang leaves the unused block out altogether.
    asm volatile("" : : "r"(block.get()) : "memory");
    ASSERT_GE(heapInUse(), heap + 64 * 1024) << "the heap measure does not see allocations in this build";
  }

  for (int i = 0; i < 100; ++i) ASSERT_NO_FATAL_FAILURE(roundTrip());

  EXPECT_EQ(objectsNamed("AdMobBanner"), 1);
  EXPECT_EQ(obj("AdMobBanner")->behaviour<AdMobBannerBehaviour>(), banner);  // the same banner all along
  EXPECT_EQ(net().liveBanners(), 1);
  EXPECT_EQ(net().bannerStatus(), "loaded");
  EXPECT_EQ(objectsNamed(adlayer::kRoot), 1);
  EXPECT_EQ(objectCount(), objects);
  EXPECT_EQ(net().liveAdverts(), adverts);  // the banner and this scene's rewarded advert
  EXPECT_EQ(adverts, 2);
  EXPECT_EQ(net().eventsInFlight(), waiting);
  // A leak of one advert, layer or scene per trip would show as kilobytes a trip.
  const std::size_t now = heapInUse();
  const std::size_t grown = now > heap ? now - heap : 0;
  EXPECT_LT(grown, 16u * 1024u) << grown << " bytes more after 100 round trips";
  RecordProperty("heap_growth_bytes", static_cast<int>(grown));
}

}  // namespace
}  // namespace er::test
