#include "model/admob_reward.hpp"

#include "base/log.hpp"
#include "base/number_text.hpp"
#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "model/move_manager.hpp"

namespace er {

namespace {

// A double as the log shows it: the shortest text that reads back the same
// ("1", "2.5").
std::string numberText(double d) { return shortestText(d); }

}  // namespace

void AdmobReward::awake() {
  RequestRewardAd();
  conect = world().find("MoveManager");
  moveManager_ = conect ? conect->behaviour<MoveManager>() : nullptr;
  if (moveManager_) {
    kouryakuOpen_ = moveManager_->classInfo().handler("AAAAKouryaku_Open");
    omkPlay_ = moveManager_->classInfo().handler("AAAAOmkPlay");
  }
}

void AdmobReward::update() {
  if (isRewarded) isRewarded = false;
}

void AdmobReward::RequestRewardAd() { loadRewardedAd(true); }

// Failures of this advert are not listened to: from the first closed advert
// on, a failed load or show no longer frees hints and bonus.
void AdmobReward::CreateAndLoadRewardedAd() { loadRewardedAd(false); }

void AdmobReward::loadRewardedAd(bool withOpeningAndFailures) {
  AdNetwork* network = world().services().ads;
  if (!network) return;
  rewardedAd = network->createRewarded(Android_Reward);
  rewardedAd->onAdLoaded([this] { HandleRewardedAdLoaded(); });
  if (withOpeningAndFailures) {
    rewardedAd->onAdFailedToLoad([this](const AdError& e) { HandleRewardedAdFailedToLoad(e); });
    rewardedAd->onAdOpening([this] { HandleRewardedAdOpening(); });
    rewardedAd->onAdFailedToShow([this](const AdError& e) { HandleRewardedAdFailedToShow(e); });
  }
  rewardedAd->onUserEarnedReward([this](const AdReward& r) { HandleUserEarnedReward(r); });
  rewardedAd->onAdClosed([this] { HandleRewardedAdClosed(); });
  rewardedAd->loadAd(AdRequest::makeDefault());
}

// With no advert to be had (none loaded: the network has not answered, will
// never answer, or failed after the first closed advert, whose failures are
// not listened to), hints and bonus open as after a failed load: LoadMiss is
// set, and after the ending the bonus starts at once. Otherwise a player
// offline could never reach the bonus, nor one whose later adverts fail.
void AdmobReward::UserChoseToWatchAd() {
  if (rewardedAd && rewardedAd->isLoaded()) {
    rewardedAd->show();
    return;
  }
  LoadMiss = 1;
  world().services().log.line("No rewarded advert to be had: hints and bonus open without one");
  if (clear_In == 1) callMoveManager(omkPlay_);
}

void AdmobReward::HandleRewardedAdLoaded() { world().services().log.line("HandleRewardedAdLoaded event received"); }

void AdmobReward::HandleRewardedAdFailedToLoad(const AdError& error) {
  LoadMiss = 1;
  world().services().log.line("HandleRewardedAdFailedToLoad event received with message: " + error.message);
}

void AdmobReward::HandleRewardedAdOpening() { world().services().log.line("HandleRewardedAdOpening event received"); }

void AdmobReward::HandleRewardedAdFailedToShow(const AdError& error) {
  LoadMiss = 1;
  world().services().log.line("HandleRewardedAdFailedToShow event received with message: " + error.message);
}

void AdmobReward::HandleUserEarnedReward(const AdReward& reward) {
  isRewarded = true;
  world().services().log.line("HandleRewardedAdRewarded event received for " + numberText(reward.amount) + " " +
                              reward.type);
}

void AdmobReward::HandleRewardedAdClosed() {
  world().services().log.line("HandleRewardedAdClosed event received");
  // The next advert starts loading at once. This drops the advert whose
  // event is running; the network keeps it alive until its handlers return.
  CreateAndLoadRewardedAd();
  if (clear_In == 0) {
    Kouryaku_In = 1;
    callMoveManager(kouryakuOpen_);
  }
  if (clear_In == 1) callMoveManager(omkPlay_);
}

void AdmobReward::callMoveManager(int handler) {
  if (moveManager_ && handler >= 0) world().callHandler(*moveManager_, handler);
}

void AdmobReward::bind(ClassBuilder<AdmobReward>& b) {
  b.field("Android_Reward", &AdmobReward::Android_Reward)
      .field("Ios_Reward", &AdmobReward::Ios_Reward)
      .state("LoadMiss", &AdmobReward::LoadMiss)
      .state("Kouryaku_In", &AdmobReward::Kouryaku_In)
      .state("clear_In", &AdmobReward::clear_In)
      .state("conect", &AdmobReward::conect)
      .computed("rewardedAd", [](AdmobReward& t) { return t.rewardedAd ? t.rewardedAd->status() : "null"; })
      .state("isRewarded", &AdmobReward::isRewarded)
      .handler("UserChoseToWatchAd", &AdmobReward::UserChoseToWatchAd)
      .handler("CreateAndLoadRewardedAd", &AdmobReward::CreateAndLoadRewardedAd);
}

}  // namespace er
