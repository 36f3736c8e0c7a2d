#include "model/admob_banner.hpp"

#include "core/scene_object.hpp"
#include "core/world.hpp"

namespace er {

namespace {
constexpr const char* kMoveManager = "MoveManager";
}

void AdMobBanner::awake() {
  object().keepAcrossLoads();
  RequestBanner();
}

void AdMobBanner::RequestBanner() {
  AdNetwork* network = world().services().ads;
  if (!network) return;
  bannerView = network->createBanner(Android_Banner, AdSize::banner(), AdPosition::Top);
  request = AdRequest::makeDefault();
  bannerView->loadAd(request);
}

void AdMobBanner::start() {
  conect = world().find(kMoveManager);
  conectLoad_ = world().loads();
}

void AdMobBanner::update() {
  // This object outlives the scene whose MoveManager it found: once that
  // scene is gone, conect must not point into it.
  if (conect && world().loads() != conectLoad_) conect = nullptr;
}

void AdMobBanner::PushdestroyButton() {
  if (bannerView) bannerView->destroy();
}

void AdMobBanner::PushStartButton() {
  if (bannerView) bannerView->show();
}

void AdMobBanner::bind(ClassBuilder<AdMobBanner>& b) {
  // A reference into a scene that is gone reads as null before the next frame
  // clears it.
  b.computed("conect",
             [](AdMobBanner& t) {
               return t.conect && t.world().loads() == t.conectLoad_ ? t.conect->name() : std::string("null");
             })
      .field("Android_Banner", &AdMobBanner::Android_Banner)
      .field("ios_Banner", &AdMobBanner::ios_Banner)
      .computed("bannerView", [](AdMobBanner& t) { return t.bannerView ? t.bannerView->status() : "null"; })
      .handler("PushdestroyButton", &AdMobBanner::PushdestroyButton)
      .handler("PushStartButton", &AdMobBanner::PushStartButton);
}

}  // namespace er
