#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "core/behaviour.hpp"
#include "model/save_keys.hpp"

namespace er {

// What the other behaviours read and write of the items: the 45 item states,
// the progress flags that the rooms and the locks read, the two panel holders, bonus mode,
// the selected slot, whether a timed item use runs, and whether a coin puzzle
// holds its answer. The behaviour itself (the inventory bar, pickups, zoom
// view, item uses and puzzles, and the saving of these integers) is
// ItemManagerBehaviour, in the items' library.
//
// Slot k holds a chain of items, one per stage: items k, k+10, k+20 in the
// main game; items 30+k and (slots 1-5) 40+k in the bonus area (bonus mode).
// An item state goes 0 -> 1 once and never back during play (only a new game
// clears it); spending or placing an item is recorded by a progress flag or a
// puzzle position.
class ItemManager : public Behaviour {
 public:
  static constexpr const char* kClassName = "ItemManager";
  static constexpr int kItems = save::kItems;
  static constexpr int kSlots = 10;
  static constexpr int kCoinPuzzleCount = 4;

  // Item states: pickedUp[n] is 1 once item n (1..45; the data's "haveItem<n>")
  // is picked up, else 0; entry 0 unused.
  std::array<int, kItems + 1> pickedUp{};

  // Progress flags (0 or 1), each set once by an item use or a combination:
  // those the rooms' and the locks' tables read (the data's names are in the
  // binding table): fireLit "fire_In", lampItem1In and lampItem2In "tama_In"
  // and "tama2_In", keyUsed "key_In", bonusKeyUsed "key2_In", paperUsed
  // "tama4_In", candleUsed "tama6_In", screw1Used and screw2Used "nezi_In" and
  // "nezi2_In". The items' other flags are ItemManagerBehaviour's own.
  int keyUsed = 0, bonusKeyUsed = 0, fireLit = 0, lampItem1In = 0, lampItem2In = 0, paperUsed = 0, candleUsed = 0;
  int screw1Used = 0, screw2Used = 0;
  std::vector<int> panelHolder1 = std::vector<int>(3);  // "Panel1_In": items 16, 17 put in
  std::vector<int> panelHolder2 = std::vector<int>(3);  // "Panel2_In": slots 1, 2 put in
  int bonusMode = 0;                                    // 1 after the bonus area has been entered
  int timedUseRunning = 0;                              // 1 while a timed item use runs; blocks closing the zoom view
  int selectedSlot = 0;                                 // the selected inventory slot: 0 none, 1..10

  // The four coin puzzles: what each position holds (0 empty, or the value
  // of the item put in; three positions, the fourth puzzle four), and the
  // answers, set by the scene data with the clue pictures. Until the scene
  // sets an answer it holds -1, which no position can, so it never matches.
  std::vector<int> coinPositions1 = std::vector<int>(3), coinPositions2 = std::vector<int>(3),
                   coinPositions3 = std::vector<int>(3), coinPositions4 = std::vector<int>(4);
  std::vector<int> coinAnswer1 = std::vector<int>(3, -1), coinAnswer2 = std::vector<int>(3, -1),
                   coinAnswer3 = std::vector<int>(3, -1), coinAnswer4 = std::vector<int>(4, -1);

  // Coin puzzle p (1..4) holds exactly its answer, position by position.
  bool coinAnswerMatches(int p) const {
    const std::vector<int>* pos[] = {&coinPositions1, &coinPositions2, &coinPositions3, &coinPositions4};
    const std::vector<int>* ans[] = {&coinAnswer1, &coinAnswer2, &coinAnswer3, &coinAnswer4};
    if (p < 1 || p > kCoinPuzzleCount) return false;
    return *ans[p - 1] == *pos[p - 1];
  }

  // Both pieces of a panel holder (panelHolder1, panelHolder2) are in: elements 0 and 1 are 1.
  static bool bothPiecesIn(const std::vector<int>& holder) {
    return holder.size() >= 2 && holder[0] == 1 && holder[1] == 1;
  }
};

}  // namespace er
