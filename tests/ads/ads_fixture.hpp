#pragma once
// A small world with the local advert network attached (game-time timing by
// default, so every run is exactly repeatable), the advert behaviours and the real
// MoveManager registered, and the network's layer on top of each scene.
#include <string>
#include <vector>

#include "ads/ads.hpp"
#include "adsim/ad_network_local.hpp"
#include "core/scene_object.hpp"
#include "rooms/rooms.hpp"
#include "shell/shell.hpp"
#include "support/scene_fixture.hpp"

namespace er::test {

class AdsFixture : public SceneFixture {
 protected:
  AdsFixture() {
    registerShellBehaviours(classes_);
    registerRoomBehaviours(classes_);
    registerAdBehaviours(classes_);
    config_.loadDelay = 0.5;
  }
  ~AdsFixture() override {
    if (net_) net_->detach();
    world_.reset();  // advert objects go before their network
  }

  World& adWorld() {
    if (!world_) {
      net_ = std::make_unique<LocalAdNetwork>(config_);
      world_ = std::make_unique<World>(services(net_.get()), net_->scenes(loader()), classes_);
      net_->attach(*world_, timing_);
    }
    return *world_;
  }
  LocalAdNetwork& net() {
    adWorld();
    return *net_;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) adWorld().step();
  }
  void run(double seconds) {
    for (Ticks until = adWorld().now() + secondsToTicks(seconds); adWorld().now() < until;) adWorld().step();
  }
  // Until the load answers have reached the game: the delay, then one frame.
  void loadAnswered() { run(config_.loadDelay + 1.0 / kFramesPerSecond); }

  SceneObject* obj(const char* name) { return adWorld().find(name); }
  bool shown(const char* name) {
    SceneObject* o = obj(name);
    return o && o->activeInHierarchy();
  }
  std::vector<std::string> log() { return log_.drain(); }

  LocalAdConfig config_;
  LocalAdNetwork::Timing timing_ = LocalAdNetwork::Timing::GameTime;
  std::unique_ptr<LocalAdNetwork> net_;
};

// The rewarded advert's log lines.
inline const std::string kLoadedLine = "HandleRewardedAdLoaded event received";
inline const std::string kFailedToLoadLine = "HandleRewardedAdFailedToLoad event received with message: ";
inline const std::string kOpeningLine = "HandleRewardedAdOpening event received";
inline const std::string kFailedToShowLine = "HandleRewardedAdFailedToShow event received with message: ";
inline const std::string kRewardedLine = "HandleRewardedAdRewarded event received for ";
inline const std::string kClosedLine = "HandleRewardedAdClosed event received";

}  // namespace er::test
