// The per-frame redraw of everything items decide: slot covers, slot icons,
// pickup objects, flag-driven objects, placing objects and coin pictures.
// Every picture and shown state is set again each frame from the integers.
#include "model/item_manager.hpp"
#include "item_tables.hpp"
#include "core/scene_object.hpp"

namespace er {

using namespace items;

namespace {

// Coin puzzle p (1..4) has value v in at least one of its positions.
bool coinHolds(const ItemManager& m, int p, int v) {
  const CoinPuzzle& c = kCoinPuzzles[static_cast<std::size_t>(p - 1)];
  const std::vector<int>& pos = m.*c.positions;
  for (std::size_t i = 0; i < pos.size() && i < static_cast<std::size_t>(c.count); ++i)
    if (pos[i] == v) return true;
  return false;
}

bool covered(const ItemManager& m, const MoveManager* move, const Cover& c) {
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

void ItemManager::drawCovers() {
  const bool bonus = omk_In == 1;
  if (!bonus) Flame_Display();
  const auto& rows = bonus ? kBonusCovers : kMainCovers;
  for (std::size_t k = 0; k < kSlotRows.size(); ++k) {
    SceneObject* cover = entryOr(Item_Kesi, static_cast<int>(k));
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

void ItemManager::drawIcons() {
  const bool bonus = omk_In == 1;
  for (const Slot& s : kSlotRows) {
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
    setFrame(this->*s.icon, this->*s.pictures, e);
  }
}

void ItemManager::drawPickups() {
  for (int n = 1; n <= kItems; ++n) {
    const bool lying = pickedUp[static_cast<std::size_t>(n)] != 1;
    show(this->*kPickup[static_cast<std::size_t>(n - 1)], lying);
    if (n == 38) show(Item38_Ari2, lying);
  }
}

void ItemManager::drawFlagObjects() {
  auto draw = [this](const FlagObjects& row) {
    const bool on = this->*row.flag == 1;
    for (ObjectField o : row.objects)
      if (o) show(this->*o, on);
  };
  for (const FlagObjects& row : kFlagObjects) draw(row);
  for (const HolderObjects& h : kHolderObjects) {
    std::vector<int>& holder = this->*h.holder;
    for (int i = 0; i < kHolderSize; ++i) {
      const int* e = entry(holder, i);
      const bool on = e && *e == 1;
      show(entryOr(this->*h.objects, i), on);
      show(entryOr(this->*h.wideObjects, i), on);
    }
  }
  for (const FlagObjects& row : kScrewObjects) draw(row);
}

void ItemManager::drawPlacing() {
  for (auto [positions, objects] : {std::pair{&Set_In, &Set_Go}, std::pair{&Set_In2, &Set_Go2}})
    for (std::size_t i = 0; i < positions->size() && i < 6; ++i)
      show(entryOr(*objects, static_cast<int>(i)), (*positions)[i] != 0);
}

void ItemManager::drawCoins() {
  for (const CoinPuzzle& c : kCoinPuzzles) {
    const std::vector<int>& pos = this->*c.positions;
    for (int i = 0; i < c.count && static_cast<std::size_t>(i) < pos.size(); ++i) {
      const int v = pos[static_cast<std::size_t>(i)];
      if (v < 0 || v > c.count) continue;  // a value out of range leaves the picture as it was
      setFrame(entryOr(this->*c.images, i), this->*c.pictures[static_cast<std::size_t>(i)], v);
    }
  }
}

}  // namespace er
