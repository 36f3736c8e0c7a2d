#pragma once
// The handlers a rewarded advert's owner attaches, kept on the advert's own
// record: for an advert network whose full-screen advert class holds a
// `slot_` with one handler list per event (`loaded`, `failedToLoad`,
// `opening`, `failedToShow`, `earned`, `closed`).
#include <utility>

#include "ads_sdk/ad_network.hpp"

namespace er {

template <class FullScreen>
class RewardedHandlersOnSlot final : public FullScreen {
 public:
  using FullScreen::FullScreen;
  void onAdLoaded(RewardedAd::Handler h) override { this->slot_->loaded.push_back(std::move(h)); }
  void onAdFailedToLoad(RewardedAd::ErrorHandler h) override { this->slot_->failedToLoad.push_back(std::move(h)); }
  void onAdOpening(RewardedAd::Handler h) override { this->slot_->opening.push_back(std::move(h)); }
  void onAdFailedToShow(RewardedAd::ErrorHandler h) override { this->slot_->failedToShow.push_back(std::move(h)); }
  void onUserEarnedReward(RewardedAd::RewardHandler h) override { this->slot_->earned.push_back(std::move(h)); }
  void onAdClosed(RewardedAd::Handler h) override { this->slot_->closed.push_back(std::move(h)); }
};

}  // namespace er
