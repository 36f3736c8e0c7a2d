// Item uses on the room: the selected item applied to a hotspot sets a
// progress flag once, plays its sound and deselects. A use with the wrong or
// no selection does nothing at all and keeps the selection.
#include "model/item_manager.hpp"
#include "item_tables.hpp"
#include "core/scene_object.hpp"

namespace er {

using namespace items;

namespace {

constexpr double kKugiSeconds = 2.0;  // from the nail going in to the flag

}  // namespace

void ItemManager::useItem(std::size_t use) {
  if (use >= kItemUses.size()) return;
  const ItemUse& u = kItemUses[use];
  for (const UseBranch& b : u.branches) {
    if (b.slot == 0) break;  // no further branch
    int* flag = b.flag.field ? &(this->*b.flag.field) : entry(this->*b.flag.holder, b.flag.element);
    if (!flag || *flag != 0 || item_Flame_Set != b.slot) continue;
    if (b.needs && this->*b.needs != 1) continue;
    if (b.needsItem && !held(*this, b.needsItem)) continue;
    *flag = 1;
    playOnce(this->*u.sound);
    deselect();
    return;
  }
}

void ItemManager::AAKugi() {
  if (tama7_In != 0 || item_Flame_Set != 7) return;
  NoBack_In = 1;
  show(Tama7_Go2, true);
  playOnce(Ki_Oto);
  deselect();
  invoke("KUGI", kKugiSeconds);
}

void ItemManager::KUGI() {
  NoBack_In = 0;
  tama7_In = 1;
}

}  // namespace er
