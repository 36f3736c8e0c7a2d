// Selecting an inventory slot, the selection frame, and the zoom view in
// which items are examined and combined.
#include "model/item_manager.hpp"
#include "item_tables.hpp"
#include "core/scene_object.hpp"

namespace er {

using namespace items;

namespace {

constexpr Vec3 kPanelOpen{0, 40, 0};
constexpr Vec3 kPanelClosed{-500, 0, 0};

}  // namespace

void ItemManager::selectSlot(int k) {
  if (k >= 1 && k <= kSlots) {
    const Slot& s = kSlotRows[static_cast<std::size_t>(k - 1)];
    SceneObject* icon = this->*s.icon;
    std::vector<Sprite*>& pictures = this->*s.pictures;
    // A slot whose icon shows the empty picture cannot be selected.
    if (icon && icon->image() && icon->image()->sprite() != (pictures.empty() ? nullptr : pictures[0]))
      item_Flame_Set = k;
  }
  Flame_Display();
}

void ItemManager::Flame_Display() {
  if (!Item_Flame) return;
  if (item_Flame_Set == 0) {
    Item_Flame->setLocalPosition({kFrameRestX, kFrameRestY, 0});
  } else if (item_Flame_Set >= 1 && item_Flame_Set <= kSlots) {
    const Slot& s = kSlotRows[static_cast<std::size_t>(item_Flame_Set - 1)];
    Item_Flame->setLocalPosition({s.frameX, s.frameY, 0});
  }
}

void ItemManager::Push_About_Item() {
  if (Item_Panel) Item_Panel->setLocalPosition(kPanelOpen);
  show(About_Item_Modori, true);
  const int k = item_Flame_Set;
  if (k < 1 || k > kSlots || !About_Item || !About_Item->image()) return;  // keeps the last picture
  // The picture of the slot's highest stage picked up (element n is item n).
  const Slot& s = kSlotRows[static_cast<std::size_t>(k - 1)];
  int e = 0;
  if (omk_In == 1) {
    e = s.bonusStages[1] != 0 && held(*this, s.bonusStages[1]) ? s.bonusStages[1] : s.bonusStages[0];
  } else if (held(*this, s.stages[2])) {
    e = s.stages[2];
  } else if (held(*this, s.stages[1])) {
    e = s.stages[1];
  } else if (held(*this, s.stages[0])) {
    e = s.combined && this->*s.combined == 1 ? s.combinedZoom : s.stages[0];
  } else {
    return;  // nothing picked up: the picture stays
  }
  if (static_cast<std::size_t>(e) < about_Item.size())
    About_Item->image()->setSprite(about_Item[static_cast<std::size_t>(e)]);
}

void ItemManager::Push_About_Item_Change() {
  Image* picture = About_Item ? About_Item->image() : nullptr;
  if (!picture || !picture->sprite()) return;
  for (const ZoomRule& r : kZoomRules) {
    if (entryOr(about_Item, r.shown) != picture->sprite()) continue;
    if (r.slot != 0 && item_Flame_Set != r.slot) continue;
    if (r.need == ZoomRule::Need::Held && !held(*this, r.item)) continue;
    if (r.need == ZoomRule::Need::NotHeld && held(*this, r.item)) continue;
    if (r.sets) this->*r.sets = 1;
    picture->setSprite(entryOr(about_Item, r.picture));
    if (r.sound) playOnce(this->*r.sound);
    if (r.pickUp) pickUp(r.pickUp);
    return;
  }
}

void ItemManager::Push_About_Item_End() {
  if (NoBack_In != 0) return;
  if (Item_Panel) Item_Panel->setLocalPosition(kPanelClosed);
  show(About_Item_Modori, false);
}

}  // namespace er
