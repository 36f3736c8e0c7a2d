#include "ads/admob_reward.hpp"

#include "base/log.hpp"
#include "base/number_text.hpp"
#include "core/scene_object.hpp"
#include "core/world.hpp"

namespace er {

void AdmobRewardBehaviour::awake() {
  // The first advert of a scene load, with all six handlers.
  loadAdvert(true);
  SceneObject* move = world().find("MoveManager");
  moveManager_ = move ? move->behaviour("MoveManager") : nullptr;
  if (moveManager_) {
    openHints_ = moveManager_->classInfo().handler("AAAAKouryaku_Open");
    startBonus_ = moveManager_->classInfo().handler("AAAAOmkPlay");
  }
}

// Failures of this advert are not listened to: from the first closed advert
// on, a failed load or show no longer frees hints and bonus.
void AdmobRewardBehaviour::loadNextAdvert() { loadAdvert(false); }

void AdmobRewardBehaviour::loadAdvert(bool withOpeningAndFailures) {
  AdNetwork* network = world().services().ads;
  if (!network) return;
  rewardedAd = network->createRewarded(adUnitId);
  rewardedAd->onAdLoaded([this] { onLoaded(); });
  if (withOpeningAndFailures) {
    rewardedAd->onAdFailedToLoad([this](const AdError& e) { onFailedToLoad(e); });
    rewardedAd->onAdOpening([this] { onOpening(); });
    rewardedAd->onAdFailedToShow([this](const AdError& e) { onFailedToShow(e); });
  }
  rewardedAd->onUserEarnedReward([this](const AdReward& r) { onEarnedReward(r); });
  rewardedAd->onAdClosed([this] { onClosed(); });
  rewardedAd->loadAd(AdRequest::makeDefault());
}

// With no advert to be had (none loaded: the network has not answered, will
// never answer, or failed after the first closed advert, whose failures are
// not listened to), hints and bonus open as after a failed load: noAdvert is
// set, and after the ending the bonus starts at once. Otherwise a player
// offline could never reach the bonus, nor one whose later adverts fail.
void AdmobRewardBehaviour::watchAdvert() {
  if (rewardedAd && rewardedAd->isLoaded()) {
    rewardedAd->show();
    return;
  }
  noAdvert = 1;
  world().services().log.line("No rewarded advert to be had: hints and bonus open without one");
  if (gameCleared == 1) callMoveManager(startBonus_);
}

void AdmobRewardBehaviour::onLoaded() { world().services().log.line("HandleRewardedAdLoaded event received"); }

void AdmobRewardBehaviour::onFailedToLoad(const AdError& error) {
  noAdvert = 1;
  world().services().log.line("HandleRewardedAdFailedToLoad event received with message: " + error.message);
}

void AdmobRewardBehaviour::onOpening() { world().services().log.line("HandleRewardedAdOpening event received"); }

void AdmobRewardBehaviour::onFailedToShow(const AdError& error) {
  noAdvert = 1;
  world().services().log.line("HandleRewardedAdFailedToShow event received with message: " + error.message);
}

void AdmobRewardBehaviour::onEarnedReward(const AdReward& reward) {
  // The amount as the shortest text that reads back the same ("1", "2.5").
  world().services().log.line("HandleRewardedAdRewarded event received for " + shortestText(reward.amount) + " " +
                              reward.type);
}

void AdmobRewardBehaviour::onClosed() {
  world().services().log.line("HandleRewardedAdClosed event received");
  // The next advert starts loading at once. This drops the advert whose
  // event is running; the network keeps it alive until its handlers return.
  loadNextAdvert();
  if (gameCleared == 0) {
    hintsUnlocked = 1;
    callMoveManager(openHints_);
  }
  if (gameCleared == 1) callMoveManager(startBonus_);
}

void AdmobRewardBehaviour::callMoveManager(int handler) {
  if (moveManager_ && handler >= 0) world().callHandler(*moveManager_, handler);
}

void AdmobRewardBehaviour::bind(ClassBuilder<AdmobRewardBehaviour>& b) {
  using T = AdmobRewardBehaviour;
  b.field("Android_Reward", &T::adUnitId)
      .ignore("Ios_Reward")  // another platform's ad unit id
      .state<int>("LoadMiss", &T::noAdvert)
      .state<int>("Kouryaku_In", &T::hintsUnlocked)
      .state<int>("clear_In", &T::gameCleared)
      .computed("rewardedAd", [](T& t) { return t.rewardedAd ? t.rewardedAd->status() : "null"; })
      .handler("UserChoseToWatchAd", &T::watchAdvert)
      .handler("CreateAndLoadRewardedAd", &T::loadNextAdvert);
}

}  // namespace er
