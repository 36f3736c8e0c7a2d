#include "ads/admob_interstitial.hpp"

#include "core/world.hpp"
#include "model/bound_field.hpp"

namespace er {

namespace {
// The title loads the game scene 5 s after its tap: the advert comes up half
// a second before that.
constexpr double kInterstitialDelay = 4.5;
}  // namespace

void AdMobinterstitial::start() {
  requestAdvert();
  savedGame_ = boundIntField(world().find("TitleManager"), "TitleManager", "Date2");
}

void AdMobinterstitial::requestAdvert() {
  AdNetwork* network = world().services().ads;
  if (!network) return;
  advert = network->createInterstitial(adUnitId);
  advert->loadAd(AdRequest::makeDefault());
}

void AdMobinterstitial::scheduleForNewGame() {
  if (savedGame_ && *savedGame_ == 0) invoke("INTER", kInterstitialDelay);
}

void AdMobinterstitial::scheduleForContinue() {
  if (savedGame_ && *savedGame_ == 1) invoke("INTER", kInterstitialDelay);
}

void AdMobinterstitial::showIfLoaded() {
  if (advert && advert->isLoaded()) advert->show();
}

void AdMobinterstitial::bind(ClassBuilder<AdMobinterstitial>& b) {
  using T = AdMobinterstitial;
  b.field("Android_Interstitial", &T::adUnitId)
      .ignore("ios_Interstitial")  // another platform's ad unit id
      .computed("interstitial", [](T& t) { return t.advert ? t.advert->status() : "null"; })
      .handler("RequestInterstitial", &T::requestAdvert)
      .handler("Push_Interstitial", &T::scheduleForNewGame)
      .handler("Push_Interstitial_2", &T::scheduleForContinue)
      .handler("INTER", &T::showIfLoaded);
}

}  // namespace er
