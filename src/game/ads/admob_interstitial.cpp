/*
 * Requests a full-screen advert at start and shows it a fixed delay after a push, provided it has
 * loaded by then. The two push handlers differ only in the Date2 value they ask for, so one value
 * lets at most one of them schedule INTER(). Both need the title_ found in start() and do nothing
 * without it.
 */
#include "model/admob_interstitial.hpp"

#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "model/title_manager.hpp"

namespace er {

namespace {
// The title loads the game scene 5 s after its tap: the advert comes up half
// a second before that.
constexpr double kInterstitialDelay = 4.5;
}  // namespace

void AdMobinterstitial::start() {
  RequestInterstitial();
  conect = world().find("TitleManager");
  title_ = conect ? conect->behaviour<TitleManager>() : nullptr;
}

void AdMobinterstitial::RequestInterstitial() {
  AdNetwork* network = world().services().ads;
  // Without an advert network no advert is created, and INTER() tests for that before showing.
  if (network) {
    interstitial = network->createInterstitial(Android_Interstitial);
    interstitial->loadAd(AdRequest::makeDefault());
  }
  is_close_interstitial = false;
}

void AdMobinterstitial::Push_Interstitial() {
  // Date2 is read at the push, not when the delay ends: a change during the 4.5 seconds does not
  // cancel the call.
  if (title_ && title_->Date2 == 0) invoke("INTER", kInterstitialDelay);
}

void AdMobinterstitial::Push_Interstitial_2() {
  if (title_ && title_->Date2 == 1) invoke("INTER", kInterstitialDelay);
}

void AdMobinterstitial::INTER() {
  // An advert still loading, or one that failed to load, is skipped quietly; there is no second
  // try.
  if (interstitial && interstitial->isLoaded()) interstitial->show();
}

void AdMobinterstitial::bind(ClassBuilder<AdMobinterstitial>& b) {
  b.state("conect", &AdMobinterstitial::conect)
      .field("Android_Interstitial", &AdMobinterstitial::Android_Interstitial)
      .field("ios_Interstitial", &AdMobinterstitial::ios_Interstitial)
      .computed("bannerView", [](AdMobinterstitial& t) { return t.bannerView ? t.bannerView->status() : "null"; })
      .computed("_interstitial",
                [](AdMobinterstitial& t) { return t._interstitial ? t._interstitial->status() : "null"; })
      .state("is_close_interstitial", &AdMobinterstitial::is_close_interstitial)
      .computed("interstitial",
                [](AdMobinterstitial& t) { return t.interstitial ? t.interstitial->status() : "null"; })
      .handler("RequestInterstitial", &AdMobinterstitial::RequestInterstitial)
      .handler("Push_Interstitial", &AdMobinterstitial::Push_Interstitial)
      .handler("Push_Interstitial_2", &AdMobinterstitial::Push_Interstitial_2)
      .handler("INTER", &AdMobinterstitial::INTER);
}

}  // namespace er
