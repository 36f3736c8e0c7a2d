#pragma once
#include <memory>
#include <string>

#include "ads_sdk/ad_network.hpp"
#include "core/behaviour.hpp"

namespace er {

class SceneObject;

// The rewarded advert of the game scene: it pays for the walkthrough hints
// and for the bonus area. Closing the advert (watched to the end or not)
// opens the hint viewer, or after the ending starts the bonus, through
// MoveManager's AAAAKouryaku_Open and AAAAOmkPlay.
//
// MoveManager reads and writes the three integers directly. None of them is
// saved: every load of the game scene starts them at 0.
class AdmobReward : public Behaviour {
 public:
  static constexpr const char* kClassName = "AdmobReward";

  // Fields in declaration order.
  std::string Android_Reward;  // the rewarded advert's ad unit id (a setting)
  std::string Ios_Reward;      // not used
  int LoadMiss = 0;     // 1: loading or showing failed (or the shortcut was taken): hints and bonus open without an advert
  int Kouryaku_In = 0;  // 1: the hints are unlocked
  int clear_In = 0;     // 1: a final door has been opened; a closed advert then starts the bonus
  SceneObject* conect = nullptr;           // "MoveManager", found at wake-up
  std::unique_ptr<RewardedAd> rewardedAd;  // the advert in use
  bool isRewarded = false;                 // set by the earned reward, cleared by the next frame

  void awake() override;
  void update() override;

  // Bound to the watch controls of the hint and bonus panels: shows the
  // advert if it has finished loading, otherwise does nothing.
  void UserChoseToWatchAd();
  // A fresh advert with only the loaded, reward and closed handlers.
  void CreateAndLoadRewardedAd();

  // Event handlers; each writes its line to the log.
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const AdError& error);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const AdError& error);
  void HandleRewardedAdClosed();
  void HandleUserEarnedReward(const AdReward& reward);

  static void bind(ClassBuilder<AdmobReward>& b);

 private:
  // The first advert of a scene load, with all six handlers.
  void RequestRewardAd();
  // A fresh advert with the loaded, reward and closed handlers, and with the
  // opening and the two failure handlers when asked; its load starts at once.
  void loadRewardedAd(bool withOpeningAndFailures);
  void callMoveManager(int handler);

  // Resolved once at wake-up (-1: not bound).
  Behaviour* moveManager_ = nullptr;
  int kouryakuOpen_ = -1;  // MoveManager.AAAAKouryaku_Open
  int omkPlay_ = -1;       // MoveManager.AAAAOmkPlay
};

}  // namespace er
