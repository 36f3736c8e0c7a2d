// The hidden shortcut and the entry into the bonus area.
//
// Shortcut: four hidden controls, each tapped ShortTapCount times in turn,
// then control 4 once more. While the first item has not been picked up and
// the first lock is still closed, a panel offers to open the first room's
// exit, give the item of the house's final door and free hints and bonus.
//
// Bonus: from the end screen, after a rewarded advert (or at once when none
// could be loaded), the game scene reloads in bonus mode at "OMMAE", with
// every open flag and item kept.
#include <array>

#include "model/admob_reward.hpp"
#include "model/item_manager.hpp"
#include "mechanisms.hpp"
#include "model/move_manager.hpp"

namespace er {

namespace {

using M = MoveManager;

constexpr std::array<int M::*, 4> kShortCounters{&M::Short_In1, &M::Short_In2, &M::Short_In3, &M::Short_In4};
constexpr double kToBonus = 3.0;  // the overlay covers the screen, then the scene reloads

}  // namespace

void MoveManager::shortTap(int index) {
  const int n = ShortTapCount;
  if (n < 1 || index < 0 || index >= static_cast<int>(kShortCounters.size())) return;
  int& mine = this->*kShortCounters[static_cast<std::size_t>(index)];
  const bool last = index + 1 == static_cast<int>(kShortCounters.size());
  if (last && mine == n) {
    AAAAShortCheck();
    return;
  }
  // Out of turn (the control before not yet full) or already full: ignored.
  const bool inTurn = index == 0 || this->*kShortCounters[static_cast<std::size_t>(index - 1)] == n;
  if (mine != n && inTurn) ++mine;
}

void MoveManager::AAAAShortCheck() {
  const int n = ShortTapCount;
  if (n < 1) return;
  for (int M::* counter : kShortCounters)
    if (this->*counter != n) return;
  if (!items_ || items_->pickedUp[1] != 0 || openFlags[1] != 0) return;
  show(Short_Go, true);
}

void MoveManager::AAAAShortModori() {
  show(Short_Go, false);
  for (int M::* counter : kShortCounters) this->*counter = 0;
}

void MoveManager::AAAAShortOk() {
  if (AdmobReward* reward = mech().reward) reward->LoadMiss = 1;
  openFlags[7] = 1;
  if (items_) {
    items_->pickedUp[18] = 1;
    if (items_->omk_In == 1) items_->pickedUp[43] = 1;
  }
}

void MoveManager::AAAAOmkCheck() {
  const AdmobReward* reward = mech().reward;
  if (reward && reward->LoadMiss == 1) {
    AAAAOmkPlay();
    return;
  }
  show(OmkCheck_Go, true);
  playOnce(Kami_Oto);
}

void MoveManager::AAAAOmkMiss() {
  show(OmkCheck_Go, false);
  playOnce(Kami_Oto);
}

void MoveManager::AAAAOmkPlay() {
  show(OmkFade_Go, true);
  show(OmkCheck_Go, false);
  after(mech().gameScene, kToBonus);
  // Saved by ItemManager's next per-frame step; the reload starts at "OMMAE".
  if (items_) items_->omk_In = 1;
}

}  // namespace er
