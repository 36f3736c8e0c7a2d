// The book, paged forwards and backwards (its page is only the picture it
// shows), and the two final doors: the right item selected unlocks a door,
// any later tap opens it and plays the ending.
#include <array>

#include "model/item_manager.hpp"
#include "content/assets.hpp"
#include "core/scene_object.hpp"
#include "model/move_manager.hpp"
#include "model/room_int.hpp"

namespace er {

namespace {

using M = MoveManager;
using I = ItemManager;

struct FinalDoor {
  int item;         // the item that unlocks it (picked up)
  int slot;         // the slot that item must be selected in
  RoomInt unlocked;  // 1 once unlocked
};
constexpr std::array<FinalDoor, 2> kFinalDoors{{
    {18, 8, RoomInt::of(&M::door)},      // the house; unlocked only for this load of the scene
    {43, 3, RoomInt::open(24)},  // the bonus area; saved with the open flags
}};

}  // namespace

void MoveManager::AAPush_Book1_1() { pageBook(+1); }
void MoveManager::AAPush_Book1_2() { pageBook(-1); }

void MoveManager::pageBook(int direction) {
  if (Book1_Go && Book1_Go->image() && !Book1_Sp.empty()) {
    const Sprite* shown = Book1_Go->image()->sprite();
    const std::size_t last = Book1_Sp.size() - 1;
    for (std::size_t k = 0; k <= last; ++k) {
      if (Book1_Sp[k] != shown) continue;
      std::size_t next;
      if (direction > 0) next = k == last ? 0 : k + 1;
      else next = k == 0 ? 1 : k - 1;  // back from the first page turns to the second
      if (next <= last) Book1_Go->image()->setSprite(Book1_Sp[next]);
      break;
    }
  }
  playOnce(book_Oto);
}

void MoveManager::AApushButton_Door() { tapFinalDoor(0); }
void MoveManager::AAAApushButton_Door2() { tapFinalDoor(1); }

void MoveManager::tapFinalDoor(int which) {
  if (which < 0 || which >= static_cast<int>(kFinalDoors.size())) return;
  const FinalDoor& d = kFinalDoors[static_cast<std::size_t>(which)];
  int& unlocked = d.unlocked.in(*this);
  if (items_ && items_->pickedUp[static_cast<std::size_t>(d.item)] == 1 && items_->item_Flame_Set == d.slot && unlocked == 0) {
    unlocked = 1;
    playOnce(lastunlock);
    return;
  }
  if (unlocked == 1) startEnding();
}

}  // namespace er
