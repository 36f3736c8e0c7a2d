#include "ads/ads.hpp"

#include "model/admob_banner.hpp"
#include "model/admob_interstitial.hpp"
#include "model/admob_reward.hpp"
#include "model/review_manager.hpp"
#include "adsim/ad_network_local.hpp"
#include "core/behaviour.hpp"
#include "content/settings.hpp"

namespace er {

void registerAdBehaviours(ClassRegistry& registry) {
  registry.add<AdMobBanner>(AdMobBanner::kClassName);
  registry.add<AdMobinterstitial>(AdMobinterstitial::kClassName);
  registry.add<AdmobReward>(AdmobReward::kClassName);
  registry.add<ReviewManager>(ReviewManager::kClassName);
}

std::unique_ptr<AdNetwork> makeAdNetwork(const Settings& settings, Log& log) {
  return std::make_unique<LocalAdNetwork>(LocalAdConfig::fromSettings(settings, log));
}

SceneSource& adScenes(AdNetwork* network, SceneSource& scenes) {
  auto* local = dynamic_cast<LocalAdNetwork*>(network);
  return local ? local->scenes(scenes) : scenes;
}

void attachAdNetwork(AdNetwork* network, World& world, bool headless) {
  if (auto* local = dynamic_cast<LocalAdNetwork*>(network))
    local->attach(world, headless ? LocalAdNetwork::Timing::GameTime : LocalAdNetwork::Timing::RealTime);
}

void detachAdNetwork(AdNetwork* network) {
  if (auto* local = dynamic_cast<LocalAdNetwork*>(network)) local->detach();
}

}  // namespace er
