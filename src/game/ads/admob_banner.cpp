#include "ads/admob_banner.hpp"

#include "core/scene_object.hpp"
#include "core/world.hpp"

namespace er {

void AdMobBannerBehaviour::awake() {
  object().keepAcrossLoads();
  requestBanner();
}

void AdMobBannerBehaviour::requestBanner() {
  AdNetwork* network = world().services().ads;
  if (!network) return;
  banner = network->createBanner(adUnitId, AdSize::banner(), AdPosition::Top);
  banner->loadAd(AdRequest::makeDefault());
}

void AdMobBannerBehaviour::destroy() {
  if (banner) banner->destroy();
}

void AdMobBannerBehaviour::show() {
  if (banner) banner->show();
}

void AdMobBannerBehaviour::bind(ClassBuilder<AdMobBannerBehaviour>& b) {
  using T = AdMobBannerBehaviour;
  b.field("Android_Banner", &T::adUnitId)
      .ignore("ios_Banner")  // another platform's ad unit id
      .computed("bannerView", [](T& t) { return t.banner ? t.banner->status() : "null"; })
      .handler("PushdestroyButton", &T::destroy)
      .handler("PushStartButton", &T::show);
}

}  // namespace er
