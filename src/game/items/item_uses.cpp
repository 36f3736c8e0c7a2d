// Item uses on the room: the selected item applied to a hotspot sets a
// progress flag once, plays its sound and deselects. A use with the wrong or
// no selection does nothing at all and keeps the selection.
#include "core/scene_object.hpp"
#include "item_tables.hpp"

namespace er {

using namespace items;

namespace {

constexpr double kNailSeconds = 2.0;  // from the nail going in to the flag

}  // namespace

void ItemManagerBehaviour::useItem(std::size_t use) {
  if (use >= kItemUses.size()) return;
  const ItemUse& u = kItemUses[use];
  for (const UseBranch& b : u.branches) {
    if (b.slot == 0) break;  // no further branch
    int* flag = b.flag.field ? &(this->*b.flag.field) : entry(this->*b.flag.holder, b.flag.element);
    if (!flag || *flag != 0 || selectedSlot != b.slot) continue;
    if (b.needs && this->*b.needs != 1) continue;
    if (b.needsItem && !held(*this, b.needsItem)) continue;
    *flag = 1;
    playOnce(this->*u.sound);
    deselect();
    return;
  }
}

void ItemManagerBehaviour::useNail() {
  if (nailDriven != 0 || selectedSlot != 7) return;
  timedUseRunning = 1;
  show(nailObject, true);
  playOnce(woodClip);
  deselect();
  invoke("KUGI", kNailSeconds);
}

void ItemManagerBehaviour::finishNail() {
  timedUseRunning = 0;
  nailDriven = 1;
}

}  // namespace er
