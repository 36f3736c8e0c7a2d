// The hidden shortcut: four hidden controls, each tapped tapsPerControl
// times in turn, then control 4 once more.
#include "rooms/shortcut.hpp"

#include "core/scene_object.hpp"
#include "model/admob_reward.hpp"
#include "model/item_manager.hpp"
#include "rooms/move_manager.hpp"

namespace er {

void Shortcut::tap(Rooms& r, int control) {
  const int n = tapsPerControl;
  if (n < 1 || control < 0 || control >= static_cast<int>(taps.size())) return;
  int& mine = taps[static_cast<std::size_t>(control)];
  const bool last = control + 1 == static_cast<int>(taps.size());
  if (last && mine == n) {
    offerIfComplete(r);
    return;
  }
  // Out of turn (the control before not yet full) or already full: ignored.
  const bool inTurn = control == 0 || taps[static_cast<std::size_t>(control - 1)] == n;
  if (mine != n && inTurn) ++mine;
}

void Shortcut::offerIfComplete(Rooms& r) {
  const int n = tapsPerControl;
  if (n < 1) return;
  for (int count : taps)
    if (count != n) return;
  const ItemManager* items = r.items();
  if (!items || items->pickedUp[1] != 0 || r.openFlags[1] != 0) return;
  show(offer, true);
}

void Shortcut::dismiss() {
  show(offer, false);
  taps.fill(0);
}

void Shortcut::accept(Rooms& r) {
  if (AdmobReward* reward = r.reward()) reward->noAdvert = 1;
  r.openFlags[7] = 1;
  if (ItemManager* items = r.items()) {
    items->pickedUp[18] = 1;
    if (items->bonusMode == 1) items->pickedUp[43] = 1;
  }
}

}  // namespace er
