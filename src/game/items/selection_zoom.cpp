// Selecting an inventory slot, the selection frame, and the zoom view in
// which items are examined and combined.
#include "core/scene_object.hpp"
#include "item_tables.hpp"

namespace er {

using namespace items;

namespace {

constexpr Vec3 kPanelOpen{0, 40, 0};
constexpr Vec3 kPanelClosed{-500, 0, 0};

}  // namespace

void ItemManagerBehaviour::selectSlot(int k) {
  if (k >= 1 && k <= kSlots) {
    SceneObject* icon = slotIcons[static_cast<std::size_t>(k - 1)];
    const std::vector<Sprite*>& pictures = slotPictures[static_cast<std::size_t>(k - 1)];
    // A slot whose icon shows the empty picture cannot be selected.
    if (icon && icon->image() && icon->image()->sprite() != (pictures.empty() ? nullptr : pictures[0]))
      selectedSlot = k;
  }
  moveSelectionFrame();
}

void ItemManagerBehaviour::moveSelectionFrame() {
  if (!selectionFrame) return;
  if (selectedSlot == 0) {
    selectionFrame->setLocalPosition({kFrameRestX, kFrameRestY, 0});
  } else if (selectedSlot >= 1 && selectedSlot <= kSlots) {
    const Slot& s = kSlotRows[static_cast<std::size_t>(selectedSlot - 1)];
    selectionFrame->setLocalPosition({s.frameX, s.frameY, 0});
  }
}

void ItemManagerBehaviour::openZoom() {
  if (zoomPanel) zoomPanel->setLocalPosition(kPanelOpen);
  show(zoomBack, true);
  const int k = selectedSlot;
  if (k < 1 || k > kSlots || !zoomPicture || !zoomPicture->image()) return;  // keeps the last picture
  // The picture of the slot's highest stage picked up (element n is item n).
  const Slot& s = kSlotRows[static_cast<std::size_t>(k - 1)];
  int e = 0;
  if (bonusMode == 1) {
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
  if (static_cast<std::size_t>(e) < zoomPictures.size())
    zoomPicture->image()->setSprite(zoomPictures[static_cast<std::size_t>(e)]);
}

void ItemManagerBehaviour::tapZoomPicture() {
  Image* picture = zoomPicture ? zoomPicture->image() : nullptr;
  if (!picture || !picture->sprite()) return;
  for (const ZoomRule& r : kZoomRules) {
    if (entryOr(zoomPictures, r.shown) != picture->sprite()) continue;
    if (r.slot != 0 && selectedSlot != r.slot) continue;
    if (r.need == ZoomRule::Need::Held && !held(*this, r.item)) continue;
    if (r.need == ZoomRule::Need::NotHeld && held(*this, r.item)) continue;
    if (r.sets) this->*r.sets = 1;
    picture->setSprite(entryOr(zoomPictures, r.picture));
    if (r.sound) playOnce(this->*r.sound);
    if (r.pickUp) pickUp(r.pickUp);
    return;
  }
}

void ItemManagerBehaviour::closeZoom() {
  if (timedUseRunning != 0) return;
  if (zoomPanel) zoomPanel->setLocalPosition(kPanelClosed);
  show(zoomBack, false);
}

}  // namespace er
