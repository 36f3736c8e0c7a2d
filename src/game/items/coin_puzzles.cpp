// The coin puzzles (items put into positions, taken out again, checked by
// MoveManager's openers) and the placing puzzles (positions that only show
// objects).
#include "core/scene_object.hpp"
#include "item_tables.hpp"

namespace er {

using namespace items;

void ItemManagerBehaviour::coinTap(int puzzle, int position) {
  if (puzzle < 1 || puzzle > static_cast<int>(kCoinPuzzles.size())) return;
  const CoinPuzzle& c = kCoinPuzzles[static_cast<std::size_t>(puzzle - 1)];
  if (roomFlag(move_, c.openFlag) != 0) return;  // solved: frozen
  int* value = position < c.count ? entry(this->*c.positions, position) : nullptr;
  if (!value) return;
  // Put the selected item in, if it belongs to this puzzle and the position is empty ...
  for (const CoinSlot& s : c.slots) {
    if (s.slot == 0 || s.slot != selectedSlot) continue;
    if (*value == 0 && (s.requiredItem == 0 || held(*this, s.requiredItem))) {
      *value = s.value;
      playOnce(this->*c.sound);
      deselect();
      return;
    }
    break;
  }
  // ... otherwise an occupied position gives its item back, whatever is selected.
  if (*value != 0) {
    *value = 0;
    playOnce(this->*c.sound);
  }
}

// Both branches clear the selection without moving the frame: the per-frame
// step moves it outside the bonus area, and in the bonus area it stays where
// it is until the next handler that moves it.
void ItemManagerBehaviour::placeTap(std::vector<int>& positions, int position) {
  int* slot = entry(positions, position);
  if (!slot) return;
  if (selectedSlot >= 1 && selectedSlot <= 3 && *slot == 0) {
    *slot = selectedSlot;
  } else if (*slot != 0) {
    *slot = 0;
  } else {
    return;
  }
  playOnce(pressClip);
  selectedSlot = 0;
}

void ItemManagerBehaviour::clearPlaced1() { std::fill(placed1.begin(), placed1.end(), 0); }
void ItemManagerBehaviour::clearPlaced2() { std::fill(placed2.begin(), placed2.end(), 0); }

}  // namespace er
