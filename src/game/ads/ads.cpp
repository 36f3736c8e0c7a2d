#include "ads/ads.hpp"

#include "ads/admob_banner.hpp"
#include "ads/admob_interstitial.hpp"
#include "ads/admob_reward.hpp"
#include "ads/review_manager.hpp"
#include "core/behaviour.hpp"

namespace er {

void registerAdBehaviours(ClassRegistry& registry) {
  registry.add<AdMobBannerBehaviour>(AdMobBanner::kClassName);
  registry.add<AdMobinterstitial>(AdMobinterstitial::kClassName);
  registry.add<AdmobRewardBehaviour>(AdmobReward::kClassName);
  registry.add<ReviewManager>(ReviewManager::kClassName);
}

}  // namespace er
