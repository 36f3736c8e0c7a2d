// ItemManager: scene start, the per-frame step, All, pickups and the binding
// table. Drawing, selection and zoom, item uses and the coin and placing
// puzzles live in their own files.
#include "items/item_manager.hpp"

#include <string>

#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "item_tables.hpp"
#include "model/save_keys.hpp"
#include "save/pref_store.hpp"

namespace er {

using namespace items;

static_assert(static_cast<std::size_t>(ItemManager::kItems) + kSavedFlags.size() + kSavedHolders.size() * kHolderSize +
                      kSavedTail.size() ==
                  90,
              "ItemManager saves 90 keys");

void ItemManagerBehaviour::start() {
  // The 90 item keys, in their order, each bound to the field it is loaded
  // into and saved from.
  PrefStore& prefs = world().services().prefs;
  const std::vector<std::string> keys = save::itemKeys();
  std::vector<int*> fields;
  fields.reserve(keys.size());
  for (int n = 1; n <= kItems; ++n) fields.push_back(&pickedUp[static_cast<std::size_t>(n)]);
  for (IntField f : kSavedFlags) fields.push_back(&(this->*f));
  for (IntArrayField h : kSavedHolders)  // integer arrays keep their length: the scene only fills them
    for (int i = 0; i < kHolderSize; ++i) fields.push_back(entry(this->*h, i));
  for (IntField f : kSavedTail) fields.push_back(&(this->*f));
  mirror_ = save::Mirror();
  for (std::size_t i = 0; i < keys.size() && i < fields.size(); ++i)
    if (fields[i]) mirror_.add(prefs, keys[i], *fields[i]);
  mirror_.load(prefs);

  selectedSlot = 0;
  started_ = true;
  SceneObject* move = world().find("MoveManager");
  move_ = move ? move->behaviour<MoveManager>() : nullptr;
}

void ItemManagerBehaviour::update() {
  drawCovers();
  drawIcons();
  drawPickups();
  drawFlagObjects();
  mirror_.save(world().services().prefs);
  drawPlacing();
  drawCoins();
  expectZoomPictures();
}

// The zoom pictures one tap away, for the window to make ahead of need: with
// a slot selected, each picture its zoom view may show (every stage of the
// slot, its combined picture), and with the zoom view open, what a tap on
// the picture turns it into.
void ItemManagerBehaviour::expectZoomPictures() {
  const Sprite* shown = zoomPicture && zoomPicture->image() ? zoomPicture->image()->sprite() : nullptr;
  if (selectedSlot == zoomSlotSeen_ && shown == zoomSeen_) return;
  zoomSlotSeen_ = selectedSlot;
  zoomSeen_ = shown;
  std::vector<World::ExpectedSprite> expected;
  auto add = [&](int e) {
    if (const Sprite* s = e > 0 ? entryOr(zoomPictures, e) : nullptr) expected.push_back({zoomPicture, s});
  };
  if (zoomPicture && selectedSlot >= 1 && selectedSlot <= kSlots) {
    const Slot& s = kSlotRows[static_cast<std::size_t>(selectedSlot - 1)];
    for (int e : s.stages) add(e);
    if (s.combined) add(s.combinedZoom);
    for (int e : s.bonusStages) add(e);
  }
  if (shown)
    for (const ZoomRule& r : kZoomRules)
      if (entryOr(zoomPictures, r.shown) == shown) add(r.picture);
  world().expectSprites(std::move(expected));
}

void ItemManagerBehaviour::clearAll() {
  pickedUp.fill(0);
  for (IntField f : kSavedFlags) this->*f = 0;
  for (IntArrayField h : kSavedHolders)
    for (int i = 0; i < kHolderSize; ++i)
      if (int* e = entry(this->*h, i)) *e = 0;
  for (IntField f : kSavedTail) this->*f = 0;
}

void ItemManagerBehaviour::pickUp(int n) {
  if (n < 1 || n > kItems) return;
  int& state = pickedUp[static_cast<std::size_t>(n)];
  if (state != 0) return;
  state = 1;
  playOnce(pickupClip);
}

void ItemManagerBehaviour::deselect() {
  selectedSlot = 0;
  moveSelectionFrame();
}

void ItemManagerBehaviour::bind(ClassBuilder<ItemManagerBehaviour>& b) {
  using T = ItemManagerBehaviour;
  b.order(-10);  // scene start before MoveManager's, which reads the bonus mode

  // Coin and placing puzzles.
  b.field("Coin_In", &T::coinPositions1)
      .input()
      .field("Coin_Go", &T::coinImages1)
      .input()
      .fieldFamily<std::vector<Sprite*>>(
          "Coin_Sp%d", 1, 3,
          [](T& t, int i) -> std::vector<Sprite*>& { return t.coinPictures[0][static_cast<std::size_t>(i - 1)]; })
      .field("Coin_In2", &T::coinPositions2)
      .input()
      .field("Coin_Go2", &T::coinImages2)
      .input()
      .fieldFamily<std::vector<Sprite*>>(
          "Coin2_Sp%d", 1, 3,
          [](T& t, int i) -> std::vector<Sprite*>& { return t.coinPictures[1][static_cast<std::size_t>(i - 1)]; })
      .field("Coin_In3", &T::coinPositions3)
      .input()
      .field("Coin_Go3", &T::coinImages3)
      .input()
      .fieldFamily<std::vector<Sprite*>>(
          "Coin3_Sp%d", 1, 3,
          [](T& t, int i) -> std::vector<Sprite*>& { return t.coinPictures[2][static_cast<std::size_t>(i - 1)]; })
      .field("Coin_In4", &T::coinPositions4)
      .input()
      .field("Coin_Go4", &T::coinImages4)
      .input()
      .fieldFamily<std::vector<Sprite*>>(
          "Coin4_Sp%d", 1, 4,
          [](T& t, int i) -> std::vector<Sprite*>& { return t.coinPictures[3][static_cast<std::size_t>(i - 1)]; })
      .field("Set_In", &T::placed1)
      .input()
      .field("Set_Go", &T::placedObjects1)
      .input()
      .field("Set_In2", &T::placed2)
      .input()
      .field("Set_Go2", &T::placedObjects2)
      .input();

  // Flag-driven objects, named by their tables.
  for (std::size_t r = 0; r < kFlagObjects.size(); ++r)
    for (std::size_t j = 0; j < kObjectsPerFlag; ++j)
      if (const char* name = kFlagObjects[r].names[j])
        b.fieldAt<SceneObject*>(name, static_cast<int>(r * kObjectsPerFlag + j), [](T& t, int i) -> SceneObject*& {
          return t.flagObjects[static_cast<std::size_t>(i) / kObjectsPerFlag]
                              [static_cast<std::size_t>(i) % kObjectsPerFlag];
        });
  for (std::size_t r = 0; r < kScrewObjects.size(); ++r)
    for (std::size_t j = 0; j < kObjectsPerFlag; ++j)
      if (const char* name = kScrewObjects[r].names[j])
        b.fieldAt<SceneObject*>(name, static_cast<int>(r * kObjectsPerFlag + j), [](T& t, int i) -> SceneObject*& {
          return t.screwObjects[static_cast<std::size_t>(i) / kObjectsPerFlag]
                               [static_cast<std::size_t>(i) % kObjectsPerFlag];
        });
  b.field("Tama7_Go2", &T::nailObject)
      .field("Panel1_Go", &T::panel1Objects)
      .field("Panel1Hiki_Go", &T::panel1WideObjects)
      .field("Panel2_Go", &T::panel2Objects)
      .field("Panel2Hiki_Go", &T::panel2WideObjects);

  // Item states and progress flags.
  b.fieldFamily<int>("haveItem%d", 1, kItems,
                     [](T& t, int n) -> int& { return t.pickedUp[static_cast<std::size_t>(n)]; });
  b.field("tanaopen_In", &T::shelf1Flag)
      .field("tanaopen2_In", &T::shelf2Flag)
      .field("key_In", &T::keyUsed)
      .field("key2_In", &T::bonusKeyUsed)
      .field("candle_In", &T::spareCandleFlag)
      .field("fire_In", &T::fireLit)
      .field("fire2_In", &T::bonusFireShown)
      .field("water_In", &T::water1Flag)
      .field("water2_In", &T::water2Flag)
      .field("yogore_In", &T::stainShown)
      .field("totte_In", &T::handle1Shown)
      .field("totte2_In", &T::handle2Shown)
      .field("tama_In", &T::lampItem1In);
  b.fieldFamily<int>("tama%d_In", 2, 20, [](T& t, int n) -> int& {
    return t.*kSavedFlags[kNumberedFlag1 + static_cast<std::size_t>(n - 1)];
  });
  b.field("Panel1_In", &T::panelHolder1)
      .field("Panel2_In", &T::panelHolder2)
      .field("rakugaki_In", &T::scribbleShown)
      .field("nezi_In", &T::screw1Used)
      .field("nezi2_In", &T::screw2Used)
      .field("wine_In", &T::wineShown)
      .field("penti_In", &T::pliersShown)
      .field("kami_In", &T::sparePaperFlag)
      .field("omk_In", &T::bonusMode)
      .field("NoBack_In", &T::timedUseRunning)
      .field("item_Flame_Set", &T::selectedSlot);

  // The inventory bar, the pickups and the zoom view.
  b.fieldFamily<SceneObject*>("Item%d_Ari", 1, kItems,
                              [](T& t, int n) -> SceneObject*& { return t.pickups[static_cast<std::size_t>(n - 1)]; });
  b.field("Item38_Ari2", &T::secondPickup38);
  b.fieldFamily<SceneObject*>("Item%d_Icon", 1, kSlots, [](T& t, int k) -> SceneObject*& {
    return t.slotIcons[static_cast<std::size_t>(k - 1)];
  });
  b.field("Item_Kesi", &T::slotCovers)
      .field("Item_Flame", &T::selectionFrame)
      .field("Item_Panel", &T::zoomPanel)
      .field("About_Item", &T::zoomPicture)
      .field("About_Item_Modori", &T::zoomBack)
      .ignore("conect3");  // a third reference that nothing read
  b.fieldFamily<std::vector<Sprite*>>("item%d", 1, kSlots, [](T& t, int k) -> std::vector<Sprite*>& {
    return t.slotPictures[static_cast<std::size_t>(k - 1)];
  });
  b.field("ItemGet", &T::pickupClip)
      .field("unlock", &T::unlockClip)
      .field("push1", &T::pressClip)
      .field("fire_Oto", &T::fireClip)
      .field("Enpitu_Oto", &T::pencilClip)
      .field("Ki_Oto", &T::woodClip)
      .field("Zabuton_Oto", &T::cushionClip);
  for (const char* unplayed :
       {"open", "push2", "water_Oto", "tuti_Oto", "yogore_Oto", "wine_Oto", "Kami_Oto", "Kisimi_Oto", "Hineri_Oto"})
    b.ignore(unplayed);  // clips that no item use plays
  b.field("about_Item", &T::zoomPictures)
      .computed("audioSource", [](T& t) { return t.started_ ? t.object().name() : std::string("null"); })
      .field("CoinAnswer1", &T::coinAnswer1)
      .field("CoinAnswer2", &T::coinAnswer2)
      .field("CoinAnswer3", &T::coinAnswer3)
      .field("CoinAnswer4", &T::coinAnswer4);

  // Handlers.
  b.handlerFamily("Push_Item%dGet", 1, kItems, [](T& t, int n) { t.pickUp(n); })
      .handlerFamily("PushItem%dsentaku", 1, kSlots, [](T& t, int k) { t.selectSlot(k); })
      .handler("Flame_Display", &T::moveSelectionFrame)
      .handler("Push_About_Item", &T::openZoom)
      .handler("Push_About_Item_Change", &T::tapZoomPicture)
      .handler("Push_About_Item_End", &T::closeZoom)
      .handler("All", &T::clearAll);
  for (std::size_t u = 0; u < kItemUses.size(); ++u) b.handler(kItemUses[u].handler, [u](T& t) { t.useItem(u); });
  b.handler("AAKugi", &T::useNail)
      .scheduled("KUGI", &T::finishNail)
      .handlerFamily("Push_Coin_%d", 1, 3, [](T& t, int i) { t.coinTap(1, i - 1); })
      .input()
      .handlerFamily("Push_Coin2_%d", 1, 3, [](T& t, int i) { t.coinTap(2, i - 1); })
      .input()
      .handlerFamily("Push_Coin3_%d", 1, 3, [](T& t, int i) { t.coinTap(3, i - 1); })
      .input()
      .handlerFamily("AAPush_Coin4_%d", 1, 4, [](T& t, int i) { t.coinTap(4, i - 1); })
      .input()
      .handlerFamily("ASet_%d", 1, 6, [](T& t, int i) { t.placeTap(t.placed1, i - 1); })
      .input()
      .handlerFamily("ASet2_%d", 1, 6, [](T& t, int i) { t.placeTap(t.placed2, i - 1); })
      .input()
      .handler("ASet_Miss", &T::clearPlaced1)
      .input()
      .handler("ASet2_Miss", &T::clearPlaced2)
      .input();
}

}  // namespace er
