// The final doors and the ending, from the tap that opens a final door to
// the end screen, which stays until the player leaves it.
#include "rooms/ending.hpp"

#include <array>
#include <exception>
#include <string>
#include <string_view>

#include "base/log.hpp"
#include "content/settings.hpp"
#include "core/browser.hpp"
#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "model/admob_reward.hpp"
#include "model/item_manager.hpp"
#include "model/room_int.hpp"
#include "rooms/move_manager.hpp"

namespace er {

namespace {

using M = MoveManager;

struct FinalDoor {
  int item;          // the item that unlocks it (picked up)
  int slot;          // the slot that item must be selected in
  RoomInt unlocked;  // 1 once unlocked
};
constexpr std::array<FinalDoor, 2> kFinalDoors{{
    {18, 8, RoomInt::of(&M::door)},  // the house; unlocked only for this load of the scene
    {43, 3, RoomInt::open(24)},      // the bonus area; saved with the open flags
}};

constexpr double kToClear = 4.5;           // the darkening, then the clear picture
constexpr double kToCongratulation = 4.0;  // the clear picture alone
constexpr double kToEndScreen = 2.0;       // the congratulation alone
constexpr Vec3 kClearShown{500, 0, 0};
constexpr std::string_view kReviewPath = "/store/apps/details";

}  // namespace

void Ending::tapFinalDoor(Rooms& r, int which) {
  if (which < 0 || which >= static_cast<int>(kFinalDoors.size())) return;
  const FinalDoor& d = kFinalDoors[static_cast<std::size_t>(which)];
  int& unlocked = d.unlocked.in(r);
  const ItemManager* items = r.items();
  if (items && items->pickedUp[static_cast<std::size_t>(d.item)] == 1 && items->selectedSlot == d.slot &&
      unlocked == 0) {
    unlocked = 1;
    r.playOnce(r.lastUnlock);
    return;
  }
  if (unlocked == 1) start(r);
}

void Ending::start(Rooms& r) {
  show(darkening, true);
  r.after(r.handles(steps, kStepNames)[0], kToClear);
  // From now on a closed rewarded advert starts the bonus instead of the hints.
  if (AdmobReward* reward = r.reward()) reward->gameCleared = 1;
  // The banner goes away for good.
  if (Behaviour* banner = r.banner(); banner && r.bannerDestroyHandle() >= 0)
    r.world().callHandler(*banner, r.bannerDestroyHandle());
}

void Ending::showClearPicture(Rooms& r) {
  // The bonus area ends on a picture of its own where the scene has one.
  const ItemManager* items = r.items();
  SceneObject* clear = items && items->bonusMode == 1 && bonusClearPicture ? bonusClearPicture : clearPicture;
  if (clear) clear->setLocalPosition(kClearShown);
  show(brightening, true);
  r.after(r.handles(steps, kStepNames)[1], kToCongratulation);
}

void Ending::showCongratulation(Rooms& r) {
  show(congratulation, true);
  r.after(r.handles(steps, kStepNames)[2], kToEndScreen);
}

void Ending::showEndScreen(Rooms& r) {
  const ItemManager* items = r.items();
  show(items && items->bonusMode == 1 ? bonusEndScreen : endScreen, true);
}

void Ending::backToTitle(Rooms& r) { r.world().requestLoad("TitleScene"); }

void Ending::openReviewPage(Rooms& r) {
  auto& services = r.world().services();
  try {
    services.browser.open(
        makeHttpsUrl(services.settings.text("store.host"), kReviewPath, "id", services.settings.text("package.id")));
  } catch (const std::exception& e) {
    // A bad store setting must not take the end screen down.
    services.log.line(std::string("review page not opened: ") + e.what());
  }
}

}  // namespace er
