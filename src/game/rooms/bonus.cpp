// The entry into the bonus area from the end screen.
#include "rooms/bonus.hpp"

#include "core/scene_object.hpp"
#include "model/admob_reward.hpp"
#include "model/item_manager.hpp"
#include "rooms/move_manager.hpp"

namespace er {

namespace {

constexpr double kToBonus = 3.0;  // the overlay covers the screen, then the scene reloads

}  // namespace

void BonusEntry::ask(Rooms& r) {
  const AdmobReward* reward = r.reward();
  if (reward && reward->noAdvert == 1) {
    start(r);
    return;
  }
  show(offer, true);
  r.playOnce(r.paper);
}

void BonusEntry::decline(Rooms& r) {
  show(offer, false);
  r.playOnce(r.paper);
}

void BonusEntry::start(Rooms& r) {
  show(overlay, true);
  show(offer, false);
  r.after(r.classInfo().handler("GAMESCENE"), kToBonus);
  // Saved by ItemManager's next per-frame step; the reload starts at "OMMAE".
  if (ItemManager* items = r.items()) items->bonusMode = 1;
}

}  // namespace er
