// The per-frame redraw of everything items decide: slot covers, slot icons,
// pickup objects, flag-driven objects, placing objects and coin pictures.
// Every picture and shown state is set again each frame from the integers.
#include "core/scene_object.hpp"
#include "item_tables.hpp"

namespace er {

using namespace items;

namespace {

// Coin puzzle p (1..4) has value v in at least one of its positions.
bool coinHolds(const ItemManagerBehaviour& m, int p, int v) {
  const CoinPuzzle& c = kCoinPuzzles[static_cast<std::size_t>(p - 1)];
  const std::vector<int>& pos = m.*c.positions;
  for (std::size_t i = 0; i < pos.size() && i < static_cast<std::size_t>(c.count); ++i)
    if (pos[i] == v) return true;
  return false;
}

bool covered(const ItemManagerBehaviour& m, const MoveManager* move, const Cover& c) {
  switch (c.kind) {
    case Cover::Kind::Never:
      return false;
    case Cover::Kind::Flag:
      return m.*c.flag == 1;
    case Cover::Kind::BothFlags:
      return m.*c.flag == 1 && m.*c.flag2 == 1;
    case Cover::Kind::CoinHolds:
      return coinHolds(m, c.puzzle, c.value) || roomFlag(move, c.room) == 1;
    case Cover::Kind::PanelElement: {
      const std::vector<int>& h = m.*c.panel;
      return static_cast<std::size_t>(c.value) < h.size() && h[static_cast<std::size_t>(c.value)] == 1;
    }
    case Cover::Kind::RoomFlag:
      return roomFlag(move, c.room) == 1;
  }
  return false;
}

}  // namespace

void ItemManagerBehaviour::drawCovers() {
  const bool bonus = bonusMode == 1;
  if (!bonus) moveSelectionFrame();
  const auto& rows = bonus ? kBonusCovers : kMainCovers;
  for (std::size_t k = 0; k < kSlotRows.size(); ++k) {
    SceneObject* cover = entryOr(slotCovers, static_cast<int>(k));
    if (!cover) continue;
    const Slot& s = kSlotRows[k];
    bool on;
    if (bonus)
      on = covered(*this, move_, held(*this, s.bonusStages[1]) ? rows[k].withStage2 : rows[k].beforeStage2);
    else if (held(*this, s.stages[2]))
      on = false;
    else
      on = covered(*this, move_, held(*this, s.stages[1]) ? rows[k].withStage2 : rows[k].beforeStage2);
    cover->setActive(on);
  }
}

void ItemManagerBehaviour::drawIcons() {
  const bool bonus = bonusMode == 1;
  for (std::size_t k = 0; k < kSlotRows.size(); ++k) {
    const Slot& s = kSlotRows[k];
    int e;
    if (!bonus) {
      if (held(*this, s.stages[2]))
        e = 3;
      else if (held(*this, s.stages[1]))
        e = 2;
      else if (held(*this, s.stages[0]))
        e = s.combined && this->*s.combined == 1 ? kCombinedPicture : 1;
      else
        e = kEmptyPicture;
    } else if (s.bonusStages[1] != 0) {
      if (held(*this, s.bonusStages[0]))
        e = held(*this, s.bonusStages[1]) ? kBonusPicture2 : kBonusPicture1;
      else if (s.bonusKeepsPicture && held(*this, s.bonusStages[1]))
        continue;  // keeps its picture
      else
        e = kEmptyPicture;
    } else {
      e = held(*this, s.bonusStages[0]) ? kBonusPicture1 : kEmptyPicture;
    }
    setFrame(slotIcons[k], slotPictures[k], e);
  }
}

void ItemManagerBehaviour::drawPickups() {
  for (int n = 1; n <= kItems; ++n) {
    const bool lying = pickedUp[static_cast<std::size_t>(n)] != 1;
    show(pickups[static_cast<std::size_t>(n - 1)], lying);
    if (n == 38) show(secondPickup38, lying);
  }
}

void ItemManagerBehaviour::drawFlagObjects() {
  auto draw = [this](const FlagObjects& row, const std::array<SceneObject*, kObjectsPerFlag>& objects) {
    const bool on = this->*row.flag == 1;
    for (std::size_t j = 0; j < objects.size(); ++j)
      if (row.names[j]) show(objects[j], on);
  };
  for (std::size_t r = 0; r < kFlagObjects.size(); ++r) draw(kFlagObjects[r], flagObjects[r]);
  for (const HolderObjects& h : kHolderObjects) {
    std::vector<int>& holder = this->*h.holder;
    for (int i = 0; i < kHolderSize; ++i) {
      const int* e = entry(holder, i);
      const bool on = e && *e == 1;
      show(entryOr(this->*h.objects, i), on);
      show(entryOr(this->*h.wideObjects, i), on);
    }
  }
  for (std::size_t r = 0; r < kScrewObjects.size(); ++r) draw(kScrewObjects[r], screwObjects[r]);
}

void ItemManagerBehaviour::drawPlacing() {
  for (auto [positions, objects] : {std::pair{&placed1, &placedObjects1}, std::pair{&placed2, &placedObjects2}})
    for (std::size_t i = 0; i < positions->size() && i < 6; ++i)
      show(entryOr(*objects, static_cast<int>(i)), (*positions)[i] != 0);
}

void ItemManagerBehaviour::drawCoins() {
  for (std::size_t p = 0; p < kCoinPuzzles.size(); ++p) {
    const CoinPuzzle& c = kCoinPuzzles[p];
    const std::vector<int>& pos = this->*c.positions;
    for (int i = 0; i < c.count && static_cast<std::size_t>(i) < pos.size(); ++i) {
      const int v = pos[static_cast<std::size_t>(i)];
      if (v < 0 || v > c.count) continue;  // a value out of range leaves the picture as it was
      setFrame(entryOr(this->*c.images, i), coinPictures[p][static_cast<std::size_t>(i)], v);
    }
  }
}

}  // namespace er
