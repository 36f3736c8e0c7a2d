#pragma once
#include "core/behaviour.hpp"

namespace er {

// What MoveManager reads and writes of the rewarded advert: three integers,
// none of them saved (every load of the game scene starts them at 0). The
// behaviour itself, which shows the advert and calls MoveManager's
// AAAAKouryaku_Open and AAAAOmkPlay when it is closed, is
// AdmobRewardBehaviour, in the adverts' library.
class AdmobReward : public Behaviour {
 public:
  static constexpr const char* kClassName = "AdmobReward";

  // 1: loading or showing failed (or the shortcut was taken): hints and bonus
  // open without an advert ("LoadMiss").
  int noAdvert = 0;
  int hintsUnlocked = 0;  // 1: the hints are unlocked ("Kouryaku_In")
  // 1: a final door has been opened; a closed advert then starts the bonus ("clear_In").
  int gameCleared = 0;
};

}  // namespace er
