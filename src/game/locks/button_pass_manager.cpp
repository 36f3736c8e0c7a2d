// Locks (the behaviour "ButtonPassManager"): scene start, the binding table
// and what the kinds of lock share.
#include "locks/button_pass_manager.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "lock_tables.hpp"

namespace er {

using namespace locks;

namespace locks {

// Gives the new value after one press. With the answer 1, 2, 1, 3 and length 4, presses 1, 2, 1
// lead the value from 0 to 1, 2 and 3; a further 2 is neither the fourth entry nor the first, so
// it gives 0. The caller stores the result.
int sequenceStep(const std::vector<int>& answer, int length, int value, int button) {
  // An answer list shorter than length shortens the sequence; an empty one makes n 0, and every
  // press then gives 0.
  int n = std::min(length, static_cast<int>(answer.size()));
  // The range test comes first because it protects the index: a finished value equal to n would
  // read past the last entry.
  if (value >= 0 && value < n && answer[static_cast<std::size_t>(value)] == button) return value + 1;
  // A wrong press can itself open a new attempt, so it is compared with the first entry before the
  // value drops to 0.
  if (n > 0 && answer[0] == button) return 1;
  return 0;
}

// Switches the overlay of one position. A null entry is skipped, so a position may go without an
// overlay.
void show(const std::vector<SceneObject*>& objects, int i, bool on) {
  if (SceneObject* o = entryOr(objects, i)) o->setActive(on);
}

}  // namespace locks

namespace {

// Binds every handler of a lock's ranges: name number n acts on position n - 1.
template <class Row>
void bindHandlers(ClassBuilder<Locks>& b, const Row& row, int lock, void (*tap)(Locks&, int lock, int position)) {
  for (const HandlerRange& r : row.handlers)
    if (r.pattern)
      b.handlerFamily(r.pattern, r.first, r.last, [tap, lock](Locks& t, int n) { tap(t, lock, n - 1); }).input();
}

// Turns the handler names in one column of a table into operation numbers. Result i belongs to row
// i, and latchTrack relies on that when it indexes resetOps_ by lock.
template <std::size_t N, class Row>
std::vector<int> resolve(const ClassInfo& info, const std::array<Row, N>& rows, const char* Row::*name) {
  std::vector<int> out;
  for (const Row& r : rows) out.push_back(info.handler(r.*name));
  return out;
}

}  // namespace

void Locks::start() {
  audioSource = &object();
  moveManagerObject = world().find("MoveManager");
  itemManagerObject = world().find("ItemManager");
  moves_ = moveManagerObject ? moveManagerObject->behaviour<MoveManager>() : nullptr;
  items_ = itemManagerObject ? itemManagerObject->behaviour<ItemManager>() : nullptr;
  const ClassInfo& info = classInfo();
  resetOps_ = resolve(info, kLatchLocks, &LatchLock::reset);
  sinkReturnOps_ = resolve(info, kSinkPanels, &SinkPanel::returnOp);
  passReturnOps_ = resolve(info, kButtonPassPanels, &ButtonPassPanel::returnOp);
}

int Locks::guardOf(const RoomInt& flag) const { return moves_ && flag ? flag.in(*moves_) : 0; }

void Locks::play(Clip* Locks::*clip) { playOnce(this->*clip); }

void Locks::bind(ClassBuilder<Locks>& b) {
  using T = Locks;
  b.field("buttonNo", &T::lockValue)
      .field("buttonNo2", &T::secondLockValue)
      .state("conect", &T::moveManagerObject)
      .state("conect2", &T::itemManagerObject)
      .ignore("conect3")
      .field("push1", &T::pushSound)
      .ignore("unlock")
      .ignore("open")
      .ignore("get")
      .field("push2", &T::push2Sound)
      .field("fire", &T::fireSound)
      .field("Ki_Oto", &T::woodSound)
      .ignore("Hineri_Oto")
      .field("Suzu_Oto", &T::bellSound)
      .state("audioSource", &T::audioSource);
  // Every lock's states, controls, pictures and answer, from its description.
#include "generated/lock_fields.inc"

  // Input handlers, one family per range of each lock's table row.
  for (int i = 0; i < static_cast<int>(kPictureCycleLocks.size()); ++i)
    bindHandlers(b, kPictureCycleLocks[static_cast<std::size_t>(i)], i,
                 [](T& t, int l, int p) { t.pictureCycleTap(l, p); });
  for (int i = 0; i < static_cast<int>(kLampPanels.size()); ++i)
    bindHandlers(b, kLampPanels[static_cast<std::size_t>(i)], i, [](T& t, int l, int p) { t.lampTap(l, p); });
  for (int i = 0; i < static_cast<int>(kLatchLocks.size()); ++i)
    bindHandlers(b, kLatchLocks[static_cast<std::size_t>(i)], i, [](T& t, int l, int p) { t.latchTap(l, p); });
  for (int i = 0; i < static_cast<int>(kSinkPanels.size()); ++i)
    bindHandlers(b, kSinkPanels[static_cast<std::size_t>(i)], i, [](T& t, int l, int p) { t.sinkTap(l, p); });
  for (int i = 0; i < static_cast<int>(kButtonPassPanels.size()); ++i)
    bindHandlers(b, kButtonPassPanels[static_cast<std::size_t>(i)], i,
                 [](T& t, int l, int p) { t.buttonPassTap(l, p); });

  // Resets (public) and returns (scheduled only), by the names the tables schedule.
  for (int i = 0; i < static_cast<int>(kLatchLocks.size()); ++i)
    b.handler(kLatchLocks[static_cast<std::size_t>(i)].reset, [i](T& t) { t.latchReset(i); });
  for (int i = 0; i < static_cast<int>(kSinkPanels.size()); ++i)
    b.scheduled(kSinkPanels[static_cast<std::size_t>(i)].returnOp, [i](T& t) { t.sinkReturn(i); });
  for (int i = 0; i < static_cast<int>(kButtonPassPanels.size()); ++i)
    b.scheduled(kButtonPassPanels[static_cast<std::size_t>(i)].returnOp, [i](T& t) { t.buttonPassReturn(i); });
}

}  // namespace er
