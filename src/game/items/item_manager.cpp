// ItemManager: scene start, the per-frame step, All, pickups and the binding
// table. Drawing, selection and zoom, item uses and the coin and placing
// puzzles live in their own files.
#include "model/item_manager.hpp"

#include <string>

#include "item_tables.hpp"
#include "save/pref_store.hpp"
#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "model/save_keys.hpp"

namespace er {

using namespace items;

static_assert(static_cast<std::size_t>(ItemManager::kItems) + kSavedFlags.size() + kSavedHolders.size() * kHolderSize + kSavedTail.size() == 90,
              "ItemManager saves 90 keys");

void ItemManager::start() {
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

  item_Flame_Set = 0;
  audioSource = &object().audio();
  conect = world().find("MoveManager");
  conect2 = world().find("ButtonPassManager");
  move_ = conect ? conect->behaviour<MoveManager>() : nullptr;
}

void ItemManager::update() {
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
void ItemManager::expectZoomPictures() {
  const Sprite* shown = About_Item && About_Item->image() ? About_Item->image()->sprite() : nullptr;
  if (item_Flame_Set == zoomSlotSeen_ && shown == zoomSeen_) return;
  zoomSlotSeen_ = item_Flame_Set;
  zoomSeen_ = shown;
  std::vector<World::ExpectedSprite> expected;
  auto add = [&](int e) {
    if (const Sprite* s = e > 0 ? entryOr(about_Item, e) : nullptr) expected.push_back({About_Item, s});
  };
  if (About_Item && item_Flame_Set >= 1 && item_Flame_Set <= kSlots) {
    const Slot& s = kSlotRows[static_cast<std::size_t>(item_Flame_Set - 1)];
    for (int e : s.stages) add(e);
    if (s.combined) add(s.combinedZoom);
    for (int e : s.bonusStages) add(e);
  }
  if (shown)
    for (const ZoomRule& r : kZoomRules)
      if (entryOr(about_Item, r.shown) == shown) add(r.picture);
  world().expectSprites(std::move(expected));
}

void ItemManager::All() {
  pickedUp.fill(0);
  for (IntField f : kSavedFlags) this->*f = 0;
  for (IntArrayField h : kSavedHolders)
    for (int i = 0; i < kHolderSize; ++i)
      if (int* e = entry(this->*h, i)) *e = 0;
  for (IntField f : kSavedTail) this->*f = 0;
}

void ItemManager::pickUp(int n) {
  if (n < 1 || n > kItems) return;
  int& state = pickedUp[static_cast<std::size_t>(n)];
  if (state != 0) return;
  state = 1;
  playOnce(ItemGet);
}

void ItemManager::deselect() {
  item_Flame_Set = 0;
  Flame_Display();
}

void ItemManager::bind(ClassBuilder<ItemManager>& b) {
  using T = ItemManager;
  b.order(-10);  // scene start before MoveManager's, which reads omk_In

  // Coin and placing puzzles.
  b.field("Coin_In", &T::Coin_In)
      .field("Coin_Go", &T::Coin_Go)
      .field("Coin_Sp1", &T::Coin_Sp1)
      .field("Coin_Sp2", &T::Coin_Sp2)
      .field("Coin_Sp3", &T::Coin_Sp3)
      .field("Coin_In2", &T::Coin_In2)
      .field("Coin_Go2", &T::Coin_Go2)
      .field("Coin2_Sp1", &T::Coin2_Sp1)
      .field("Coin2_Sp2", &T::Coin2_Sp2)
      .field("Coin2_Sp3", &T::Coin2_Sp3)
      .field("Coin_In3", &T::Coin_In3)
      .field("Coin_Go3", &T::Coin_Go3)
      .field("Coin3_Sp1", &T::Coin3_Sp1)
      .field("Coin3_Sp2", &T::Coin3_Sp2)
      .field("Coin3_Sp3", &T::Coin3_Sp3)
      .field("Coin_In4", &T::Coin_In4)
      .field("Coin_Go4", &T::Coin_Go4)
      .field("Coin4_Sp1", &T::Coin4_Sp1)
      .field("Coin4_Sp2", &T::Coin4_Sp2)
      .field("Coin4_Sp3", &T::Coin4_Sp3)
      .field("Coin4_Sp4", &T::Coin4_Sp4)
      .field("Set_In", &T::Set_In)
      .field("Set_Go", &T::Set_Go)
      .field("Set_In2", &T::Set_In2)
      .field("Set_Go2", &T::Set_Go2);

  // Flag-driven objects, from their tables.
  auto bindObjects = [&b](const auto& table) {
    for (const FlagObjects& row : table)
      for (std::size_t j = 0; j < row.objects.size(); ++j)
        if (row.objects[j]) b.field(row.names[j], row.objects[j]);
  };
  bindObjects(kFlagObjects);
  bindObjects(kScrewObjects);
  b.field("Tama7_Go2", &T::Tama7_Go2)
      .field("Panel1_Go", &T::Panel1_Go)
      .field("Panel1Hiki_Go", &T::Panel1Hiki_Go)
      .field("Panel2_Go", &T::Panel2_Go)
      .field("Panel2Hiki_Go", &T::Panel2Hiki_Go);

  // Item states and progress flags.
  b.fieldFamily<int>("haveItem%d", 1, kItems,
                     [](T& t, int n) -> int& { return t.pickedUp[static_cast<std::size_t>(n)]; });
  b.field("tanaopen_In", &T::tanaopen_In)
      .field("tanaopen2_In", &T::tanaopen2_In)
      .field("key_In", &T::keyUsed)
      .field("key2_In", &T::bonusKeyUsed)
      .field("candle_In", &T::candle_In)
      .field("fire_In", &T::fireLit)
      .field("fire2_In", &T::fire2_In)
      .field("water_In", &T::water_In)
      .field("water2_In", &T::water2_In)
      .field("yogore_In", &T::yogore_In)
      .field("totte_In", &T::totte_In)
      .field("totte2_In", &T::totte2_In)
      .field("tama_In", &T::lampItem1In);
  b.fieldFamily<int>("tama%d_In", 2, 20,
                     [](T& t, int n) -> int& { return t.*kSavedFlags[kTamaFlag1 + static_cast<std::size_t>(n - 1)]; });
  b.field("Panel1_In", &T::Panel1_In)
      .field("Panel2_In", &T::Panel2_In)
      .field("rakugaki_In", &T::rakugaki_In)
      .field("nezi_In", &T::screw1Used)
      .field("nezi2_In", &T::screw2Used)
      .field("wine_In", &T::wine_In)
      .field("penti_In", &T::penti_In)
      .field("kami_In", &T::kami_In)
      .field("omk_In", &T::omk_In)
      .field("NoBack_In", &T::NoBack_In)
      .field("item_Flame_Set", &T::item_Flame_Set);

  // The inventory bar, the pickups and the zoom view.
  b.fieldFamily<SceneObject*>("Item%d_Ari", 1, kItems,
                              [](T& t, int n) -> SceneObject*& { return t.*kPickup[static_cast<std::size_t>(n - 1)]; });
  b.field("Item38_Ari2", &T::Item38_Ari2);
  b.fieldFamily<SceneObject*>("Item%d_Icon", 1, kSlots, [](T& t, int k) -> SceneObject*& {
    return t.*kSlotRows[static_cast<std::size_t>(k - 1)].icon;
  });
  b.field("Item_Kesi", &T::Item_Kesi)
      .field("Item_Flame", &T::Item_Flame)
      .field("Item_Panel", &T::Item_Panel)
      .field("About_Item", &T::About_Item)
      .field("About_Item_Modori", &T::About_Item_Modori)
      .state("conect", &T::conect)
      .state("conect2", &T::conect2)
      .field("conect3", &T::conect3);
  b.fieldFamily<std::vector<Sprite*>>("item%d", 1, kSlots, [](T& t, int k) -> std::vector<Sprite*>& {
    return t.*kSlotRows[static_cast<std::size_t>(k - 1)].pictures;
  });
  b.field("ItemGet", &T::ItemGet)
      .field("unlock", &T::unlock)
      .field("open", &T::open)
      .field("push1", &T::push1)
      .field("push2", &T::push2)
      .field("fire_Oto", &T::fire_Oto)
      .field("water_Oto", &T::water_Oto)
      .field("tuti_Oto", &T::tuti_Oto)
      .field("Enpitu_Oto", &T::Enpitu_Oto)
      .field("yogore_Oto", &T::yogore_Oto)
      .field("wine_Oto", &T::wine_Oto)
      .field("Kami_Oto", &T::Kami_Oto)
      .field("Ki_Oto", &T::Ki_Oto)
      .field("Kisimi_Oto", &T::Kisimi_Oto)
      .field("Hineri_Oto", &T::Hineri_Oto)
      .field("Zabuton_Oto", &T::Zabuton_Oto)
      .field("about_Item", &T::about_Item)
      .computed("audioSource", [](T& t) { return t.audioSource ? t.object().name() : std::string("null"); })
      .field("CoinAnswer1", &T::CoinAnswer1)
      .field("CoinAnswer2", &T::CoinAnswer2)
      .field("CoinAnswer3", &T::CoinAnswer3)
      .field("CoinAnswer4", &T::CoinAnswer4);

  // Handlers.
  b.handlerFamily("Push_Item%dGet", 1, kItems, [](T& t, int n) { t.pickUp(n); })
      .handlerFamily("PushItem%dsentaku", 1, kSlots, [](T& t, int k) { t.selectSlot(k); })
      .handler("Flame_Display", &T::Flame_Display)
      .handler("Push_About_Item", &T::Push_About_Item)
      .handler("Push_About_Item_Change", &T::Push_About_Item_Change)
      .handler("Push_About_Item_End", &T::Push_About_Item_End)
      .handler("All", &T::All);
  for (std::size_t u = 0; u < kItemUses.size(); ++u) b.handler(kItemUses[u].handler, [u](T& t) { t.useItem(u); });
  b.handler("AAKugi", &T::AAKugi)
      .scheduled("KUGI", &T::KUGI)
      .handlerFamily("Push_Coin_%d", 1, 3, [](T& t, int i) { t.Coin_Change(i - 1); })
      .handlerFamily("Push_Coin2_%d", 1, 3, [](T& t, int i) { t.Coin2_Change(i - 1); })
      .handlerFamily("Push_Coin3_%d", 1, 3, [](T& t, int i) { t.Coin3_Change(i - 1); })
      .handlerFamily("AAPush_Coin4_%d", 1, 4, [](T& t, int i) { t.Coin4_Change(i - 1); })
      .handlerFamily("ASet_%d", 1, 6, [](T& t, int i) { t.SET(i - 1); })
      .handlerFamily("ASet2_%d", 1, 6, [](T& t, int i) { t.SET2(i - 1); })
      .handler("ASet_Miss", &T::ASet_Miss)
      .handler("ASet2_Miss", &T::ASet2_Miss);
}

}  // namespace er
