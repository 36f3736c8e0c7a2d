/*
 * Registers the advert and review behaviours, builds the local advert network from the settings
 * and wires it to a world. Callers hold only the AdNetwork interface, so adScenes(),
 * attachAdNetwork() and detachAdNetwork() look for a LocalAdNetwork behind the pointer and leave
 * things as they are when there is none.
 */
#include "ads/ads.hpp"

#include "ads/admob_banner.hpp"
#include "ads/admob_interstitial.hpp"
#include "ads/admob_reward.hpp"
#include "ads/review_manager.hpp"
#include "platform/ad_network_local.hpp"
#include "platform/behaviour.hpp"
#include "platform/settings.hpp"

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
  // A dynamic_cast of a null pointer gives null, so having no network and having another kind of
  // network both return the caller's scenes unchanged.
  auto* local = dynamic_cast<LocalAdNetwork*>(network);
  return local ? local->scenes(scenes) : scenes;
}

void attachAdNetwork(AdNetwork* network, World& world, bool headless) {
  auto* local = dynamic_cast<LocalAdNetwork*>(network);
  if (!local) return;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // A build without threads: the network works on the main thread, in game time.
  (void)headless;
  local->attach(world, LocalAdNetwork::Timing::MainThread);
#else
  local->attach(world, headless ? LocalAdNetwork::Timing::GameTime : LocalAdNetwork::Timing::RealTime);
#endif
}

void detachAdNetwork(AdNetwork* network) {
  if (auto* local = dynamic_cast<LocalAdNetwork*>(network)) local->detach();
}

}  // namespace er
