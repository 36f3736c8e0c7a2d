// The lock-panel openers: the one place that decides that a panel is open.
// A lock only leaves its value in ButtonPassManager.buttonNo (or buttonNo2),
// a coin puzzle only holds what lies in its positions; the panel's opener,
// bound after the lock's own handler on the same controls, reads that on the
// same tap and, when the panel is solved, sets its open flag, shows the
// opened view a moment later and plays the unlock sound.
#include <array>
#include <string_view>

#include "model/button_pass_manager.hpp"
#include "model/item_manager.hpp"
#include "model/room_int.hpp"
#include "rooms/move_manager.hpp"

namespace er {

namespace {

using M = MoveManager;
using I = ItemManager;

// The picture follows the sound by this much: the opened view's id is
// already in wallNo when Display runs.
constexpr double kDisplayDelay = 0.18;
// Opener 13 slides the stair-side doors open this long after the coins fit.
constexpr double kStairDoorDelay = 2.0;

// What an opener reads of its panel.
enum class Test {
  LockValue,    // buttonNo holds `value`
  EitherValue,  // buttonNo or buttonNo2 holds `value`
  Coins,        // coin puzzle number `value` holds its answer
};

// What an opener does besides the common steps.
enum class Extra {
  None,
  SlidingDoor,  // plays slidingDoorSound right after unlock
  StairDoors,   // blocks the back control and sets its flag 2 s later (T13OPEN)
};

struct Opener {
  int number;  // the number in the handler's name
  Test test;
  int value;
  std::array<int (*)(const I&), 2> items;  // progress flags or item states that must be 1 (null: none)
  bool panelPieces;                        // Panel1_In positions 0 and 1 must both be 1
  RoomInt roomFlag;                        // an open flag that must be 1 (empty: none)
  std::string_view opened;                 // the opened view
  RoomInt flag;                            // the panel's open flag
  Extra extra;
};

#include "generated/opener_rows.inc"

constexpr bool numberedInOrder() {
  for (std::size_t i = 0; i < kOpeners.size(); ++i)
    if (kOpeners[i].number != static_cast<int>(i) + 1) return false;
  return true;
}
static_assert(numberedInOrder(), "one row per opener, in the order of their numbers");

}  // namespace

int MoveManager::openerCoinPuzzle(int number) {
  for (const Opener& o : kOpeners)
    if (o.number == number) return o.test == Test::Coins ? o.value : 0;
  return 0;
}

bool Rooms::openerConditionHolds(int index) const {
  const Opener& o = kOpeners[static_cast<std::size_t>(index)];
  switch (o.test) {
    case Test::LockValue:
      if (!locks_ || locks_->lockValue != o.value) return false;
      break;
    case Test::EitherValue:
      if (!locks_ || (locks_->lockValue != o.value && locks_->secondLockValue != o.value)) return false;
      break;
    case Test::Coins:
      if (!items_ || !items_->coinAnswerMatches(o.value)) return false;
      break;
  }
  for (int (*item)(const I&) : o.items)
    if (item && (!items_ || item(*items_) != 1)) return false;
  if (o.panelPieces && !(items_ && ItemManager::bothPiecesIn(items_->panelHolder1))) return false;
  if (o.roomFlag && o.roomFlag.in(*this) != 1) return false;
  return true;
}

void Rooms::passOpen(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= kOpeners.size()) return;
  if (!openerConditionHolds(index)) return;
  const Opener& o = kOpeners[static_cast<std::size_t>(index)];
  int& flag = o.flag.in(*this);
  if (flag == 1) return;  // already open: nothing changes, the lock value stays

  wallNo = o.opened;
  after(mech().display, kDisplayDelay);
  playOnce(unlock);
  if (o.extra == Extra::SlidingDoor) playOnce(slidingDoorSound);
  if (o.extra == Extra::StairDoors) {
    backBlocked = 1;
    after(mech().openStairDoors, kStairDoorDelay);
  } else {
    flag = 1;
  }
  // The next lock starts from 0; buttonNo2 is left as it is.
  if (locks_) locks_->lockValue = 0;
}

void Rooms::openStairDoors() {
  openFlags[13] = 1;
  backBlocked = 0;
  playOnce(slidingDoorSound);
}

}  // namespace er
