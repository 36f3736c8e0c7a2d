// The lock-panel openers: the one place that decides that a panel is open.
// A lock only leaves its value in ButtonPassManager.buttonNo (or buttonNo2),
// a coin puzzle only holds what lies in its positions; the panel's opener,
// bound after the lock's own handler on the same controls, reads that on the
// same tap and, when the panel is solved, sets its open flag, shows the
// opened view a moment later and plays the unlock sound.
#include <array>
#include <string_view>

#include "model/item_manager.hpp"
#include "model/button_pass_manager.hpp"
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
  SlidingDoor,  // plays Husuma_Oto right after unlock
  StairDoors,   // blocks the back control and sets its flag 2 s later (T13OPEN)
};

struct Opener {
  int number;  // the number in the handler's name
  Test test;
  int value;
  std::array<int I::*, 2> items;  // progress flags or item states that must be 1 (null: none)
  bool panelPieces;               // Panel1_In positions 0 and 1 must both be 1
  int M::* roomFlag;              // an open flag that must be 1 (null: none)
  std::string_view opened;        // the opened view
  int M::* flag;                  // the panel's open flag
  Extra extra;
};

constexpr std::array<int I::*, 2> kNoItems{nullptr, nullptr};

constexpr Opener row(int number, Test test, int value, std::string_view opened, int M::* flag,
                     std::array<int I::*, 2> items = kNoItems, Extra extra = Extra::None) {
  return Opener{number, test, value, items, false, nullptr, opened, flag, extra};
}

using T = Test;
constexpr auto kOpeners = std::to_array<Opener>({
    row(1, T::LockValue, 1, "KOHIPASSOPEN", &M::t1open),
    row(2, T::LockValue, 1, "RISUPASSOPEN", &M::t2open),
    row(3, T::LockValue, 5, "LIGHTPASSOPEN", &M::t3open, {&I::tama_In, &I::tama2_In}),
    row(4, T::EitherValue, 4, "BOUPASSOPEN", &M::t4open),
    row(5, T::LockValue, 5, "CAKEPASSOPEN", &M::t5open, {&I::key_In, nullptr}),
    row(6, T::LockValue, 1, "BOUSIPASSOPEN", &M::t6open, {&I::key_In, nullptr}),
    row(7, T::Coins, 1, "MAE", &M::t7open),
    row(8, T::LockValue, 1, "DENKIPASSOPEN", &M::t8open),
    row(9, T::LockValue, 1, "CANDLEPASSOPEN", &M::t9open, {&I::fire_In, nullptr}),
    row(10, T::LockValue, 6, "POSTPASSOPEN", &M::t10open, {&I::tama4_In, nullptr}),
    row(11, T::LockValue, 1, "HANAPASSOPEN", &M::t11open),
    Opener{12, T::LockValue, 4, kNoItems, false, &M::t13open, "CAKEPASSOPEN2", &M::t12open, Extra::None},
    row(13, T::Coins, 2, "KAIDAN", &M::t13open, kNoItems, Extra::StairDoors),
    row(14, T::LockValue, 1, "IEPASSOPEN", &M::t14open, {&I::tama6_In, nullptr}),
    row(15, T::LockValue, 1, "SUZIPASSOPEN", &M::t15open, {&I::haveItem15, nullptr}),
    Opener{16, T::LockValue, 6, kNoItems, true, nullptr, "LASTPASSOPEN", &M::t16open, Extra::None},
    row(17, T::LockValue, 1, "OMWINEPASSOPEN", &M::t17open),
    row(18, T::LockValue, 1, "OMMADOPASSOPEN", &M::t18open),
    row(19, T::LockValue, 1, "OMNIKUPASSOPEN", &M::t19open, kNoItems, Extra::SlidingDoor),
    row(20, T::Coins, 4, "NIWADOOR", &M::t20open),
    row(21, T::LockValue, 6, "OMKUTUPASSOPEN", &M::t21open),
    row(22, T::LockValue, 5, "OMIEPASSOPEN", &M::t22open),
    row(23, T::Coins, 3, "OMHOSIPASSOPEN", &M::t23open),
});

constexpr bool numberedInOrder() {
  for (std::size_t i = 0; i < kOpeners.size(); ++i)
    if (kOpeners[i].number != static_cast<int>(i) + 1) return false;
  return true;
}
static_assert(kOpeners.size() == 23 && numberedInOrder(), "one row per opener, in the order of their numbers");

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
      if (!locks_ || locks_->buttonNo != o.value) return false;
      break;
    case Test::EitherValue:
      if (!locks_ || (locks_->buttonNo != o.value && locks_->buttonNo2 != o.value)) return false;
      break;
    case Test::Coins:
      if (!items_ || !items_->coinAnswerMatches(o.value)) return false;
      break;
  }
  for (int I::* item : o.items)
    if (item && (!items_ || items_->*item != 1)) return false;
  if (o.panelPieces && !(items_ && ItemManager::bothPiecesIn(items_->Panel1_In))) return false;
  if (o.roomFlag && this->*o.roomFlag != 1) return false;
  return true;
}

void Rooms::passOpen(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= kOpeners.size()) return;
  if (!openerConditionHolds(index)) return;
  const Opener& o = kOpeners[static_cast<std::size_t>(index)];
  int& flag = this->*o.flag;
  if (flag == 1) return;  // already open: nothing changes, the lock value stays

  wallNo = o.opened;
  after(mech().display, kDisplayDelay);
  playOnce(unlock);
  if (o.extra == Extra::SlidingDoor) playOnce(Husuma_Oto);
  if (o.extra == Extra::StairDoors) {
    backBlocked = 1;
    after(mech().t13open, kStairDoorDelay);
  } else {
    flag = 1;
  }
  // The next lock starts from 0; buttonNo2 is left as it is.
  if (locks_) locks_->buttonNo = 0;
}

void Rooms::T13OPEN() {
  t13open = 1;
  backBlocked = 0;
  playOnce(Husuma_Oto);
}

}  // namespace er
