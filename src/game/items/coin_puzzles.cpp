// The coin puzzles (items put into positions, taken out again, checked by
// MoveManager's openers) and the placing puzzles (positions that only show
// objects).
#include "model/item_manager.hpp"
#include "item_tables.hpp"
#include "core/scene_object.hpp"

namespace er {

using namespace items;

void ItemManager::Coin_Change(int coinNo) { coinTap(1, coinNo); }
void ItemManager::Coin2_Change(int coinNo) { coinTap(2, coinNo); }
void ItemManager::Coin3_Change(int coinNo) { coinTap(3, coinNo); }
void ItemManager::Coin4_Change(int coinNo) { coinTap(4, coinNo); }

void ItemManager::coinTap(int puzzle, int coinNo) {
  if (puzzle < 1 || puzzle > static_cast<int>(kCoinPuzzles.size())) return;
  const CoinPuzzle& c = kCoinPuzzles[static_cast<std::size_t>(puzzle - 1)];
  if (roomFlag(move_, c.openFlag) != 0) return;  // solved: frozen
  int* position = coinNo < c.count ? entry(this->*c.positions, coinNo) : nullptr;
  if (!position) return;
  // Put the selected item in, if it belongs to this puzzle and the position is empty ...
  for (const CoinSlot& s : c.slots) {
    if (s.slot == 0 || s.slot != item_Flame_Set) continue;
    if (*position == 0 && (s.requiredItem == 0 || held(*this, s.requiredItem))) {
      *position = s.value;
      playOnce(this->*c.sound);
      deselect();
      return;
    }
    break;
  }
  // ... otherwise an occupied position gives its item back, whatever is selected.
  if (*position != 0) {
    *position = 0;
    playOnce(this->*c.sound);
  }
}

void ItemManager::SET(int setNo) { placeTap(Set_In, setNo); }
void ItemManager::SET2(int setNo) { placeTap(Set_In2, setNo); }

// Both branches clear the selection without moving the frame: the per-frame
// step moves it outside the bonus area, and in the bonus area it stays where
// it is until the next handler that moves it.
void ItemManager::placeTap(std::vector<int>& positions, int setNo) {
  int* position = entry(positions, setNo);
  if (!position) return;
  if (item_Flame_Set >= 1 && item_Flame_Set <= 3 && *position == 0) {
    *position = item_Flame_Set;
  } else if (*position != 0) {
    *position = 0;
  } else {
    return;
  }
  playOnce(push1);
  item_Flame_Set = 0;
}

void ItemManager::ASet_Miss() { std::fill(Set_In.begin(), Set_In.end(), 0); }
void ItemManager::ASet2_Miss() { std::fill(Set_In2.begin(), Set_In2.end(), 0); }

}  // namespace er
