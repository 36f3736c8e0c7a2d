/*
 * Adds the three advert behaviours and ReviewManager to the class registry, each under its own
 * kClassName, so a new behaviour here needs its own line too.
 */
#include "ads/ads.hpp"

#include "model/admob_banner.hpp"
#include "model/admob_interstitial.hpp"
#include "model/admob_reward.hpp"
#include "model/review_manager.hpp"
#include "core/behaviour.hpp"

namespace er {

void registerAdBehaviours(ClassRegistry& registry) {
  registry.add<AdMobBanner>(AdMobBanner::kClassName);
  registry.add<AdMobinterstitial>(AdMobinterstitial::kClassName);
  registry.add<AdmobReward>(AdmobReward::kClassName);
  registry.add<ReviewManager>(ReviewManager::kClassName);
}

}  // namespace er
