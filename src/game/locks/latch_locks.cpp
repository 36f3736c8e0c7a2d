// The candle row and the push-in panels: positions that latch until the
// lock's reset, and an order tracker per answer order.
#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "lock_tables.hpp"

namespace er {

using namespace locks;

namespace {

// The set of the first k positions of an order (positions counted from 1),
// as a bit mask; an entry outside 1..counted makes a set no input can equal.
unsigned firstSteps(const std::vector<int>& order, int k, int counted) {
  constexpr unsigned kNever = 1u << 31;
  unsigned set = 0;
  for (int i = 0; i < k; ++i) {
    int p = entryOr(order, i, 0);
    set |= p >= 1 && p <= counted ? 1u << (p - 1) : kNever;
  }
  return set;
}

}  // namespace

void Locks::latchTap(int lock, int position) {
  const LatchLock& L = kLatchLocks[static_cast<std::size_t>(lock)];
  std::vector<int>& state = this->*L.state;
  if (position < 0 || position >= L.positions || static_cast<std::size_t>(position) >= state.size()) return;
  int& latched = state[static_cast<std::size_t>(position)];

  switch (L.style) {
    case LatchStyle::CandleRow:
      if (guardOf(L.guard) != 0 || (items_ && items_->selectedSlot != 0)) return;
      if (latched == 0) {
        show(this->*L.overlays, position, true);
        latched = 1;
        play(L.sound);
      }
      latchTrack(lock);  // also on a lit candle
      return;
    case LatchStyle::PushIn:
      if (latched != 0) return;
      if (guardOf(L.guard) == 0) {
        show(this->*L.overlays, position, true);
        latched = 1;
        latchTrack(lock);
      }
      play(L.sound);  // also when the guard refused the push
      return;
  }
}

// Each order's value advances to k when the latched set is exactly the first
// k steps of that order and the value stood at k - 1 (the candle row's first
// step sets 1 from anything). An order that did not advance while every
// counted position is latched schedules the lock's reset.
void Locks::latchTrack(int lock) {
  const LatchLock& L = kLatchLocks[static_cast<std::size_t>(lock)];
  const std::vector<int>& state = this->*L.state;
  unsigned latched = 0;
  for (int p = 0; p < L.counted; ++p)
    if (entryOr(state, p) != 0) latched |= 1u << p;
  const unsigned all = (1u << L.counted) - 1;

  for (const LatchOrder& order : L.orders) {
    if (!order.answer) continue;
    int& value = this->*order.value;
    const std::vector<int>& steps = this->*order.answer;
    bool advanced = false;
    if (latched == firstSteps(steps, 1, L.counted) && (L.style == LatchStyle::CandleRow || value == 0)) {
      value = 1;
      advanced = true;
    }
    for (int k = 2; k <= L.counted && !advanced; ++k) {
      if (latched != firstSteps(steps, k, L.counted) || value != k - 1) continue;
      if (k == L.counted && L.lastStepNeeds && !(moves_ && L.lastStepNeeds.in(*moves_) == 1)) break;
      value = k;
      advanced = true;
    }
    if (!advanced && latched == all) {
      int op = entryOr(resetOps_, lock, -1);
      if (op >= 0) world().schedule(*this, op, L.resetDelay);
    }
  }
}

// Releases every position, hides every overlay and clears the values of the
// lock's orders.
void Locks::latchReset(int lock) {
  const LatchLock& L = kLatchLocks[static_cast<std::size_t>(lock)];
  std::vector<int>& state = this->*L.state;
  for (std::size_t i = 0; i < state.size(); ++i) state[i] = 0;
  const std::vector<SceneObject*>& overlays = this->*L.overlays;
  for (int i = 0; i < static_cast<int>(overlays.size()); ++i) show(overlays, i, false);
  for (const LatchOrder& order : L.orders)
    if (order.value) this->*order.value = 0;
}

}  // namespace er
