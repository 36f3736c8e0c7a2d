#pragma once
#include <memory>
#include <string>

#include "ads_sdk/ad_network.hpp"
#include "model/admob_reward.hpp"

namespace er {

// The rewarded advert of the game scene: it pays for the walkthrough hints
// and for the bonus area. Closing the advert (watched to the end or not)
// opens the hint viewer, or after the ending starts the bonus, through
// MoveManager's AAAAKouryaku_Open and AAAAOmkPlay. The three integers that
// MoveManager shares are in AdmobReward.
class AdmobRewardBehaviour : public AdmobReward {
 public:
  std::string adUnitId;                    // the rewarded advert's ad unit id (a setting)
  std::unique_ptr<RewardedAd> rewardedAd;  // the advert in use

  void awake() override;

  // Bound to the watch controls of the hint and bonus panels: shows the
  // advert if it has finished loading; with none to be had, hints and bonus
  // open without one.
  void watchAdvert();
  // A fresh advert with only the loaded, reward and closed handlers.
  void loadNextAdvert();

  // Event handlers; each writes its line to the log.
  void onLoaded();
  void onFailedToLoad(const AdError& error);
  void onOpening();
  void onFailedToShow(const AdError& error);
  void onClosed();
  void onEarnedReward(const AdReward& reward);

  static void bind(ClassBuilder<AdmobRewardBehaviour>& b);

 private:
  // A fresh advert with the loaded, reward and closed handlers, and with the
  // opening and the two failure handlers when asked; its load starts at once.
  void loadAdvert(bool withOpeningAndFailures);
  void callMoveManager(int handler);

  // Resolved once at wake-up (-1: not bound).
  Behaviour* moveManager_ = nullptr;
  int openHints_ = -1;   // MoveManager.AAAAKouryaku_Open
  int startBonus_ = -1;  // MoveManager.AAAAOmkPlay
};

}  // namespace er
