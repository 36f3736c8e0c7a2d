// The per-frame redraw: slot covers and slot icons by stage and mode, pickup
// objects, flag-driven objects, placing objects and coin pictures.
#include "items_fixture.hpp"

namespace er::test {
namespace {

using Fields = std::vector<std::pair<const char*, int>>;

// These tests write the fields directly instead of going through the handlers, then run a frame
// and look at what is shown. That ties a failure to the redraw and not to the rules for picking up
// or placing.
class InventoryTest : public ItemsFixture {
 protected:
  // A fresh scene with these fields set, after one frame.
  void arrange(bool bonus, const Fields& items, const Fields& rooms = {}) {
    // Stored values are cleared before loading, so a case cannot start from something an earlier
    // one left behind.
    prefs_->deleteAll();
    load();
    if (bonus) item("omk_In") = 1;
    for (auto [f, v] : items) item(f) = v;
    for (auto [f, v] : rooms) room(f) = v;
    // Setting a field changes nothing on screen by itself; the redraw in this frame turns the
    // fields into covers and pictures.
    world().step();
  }
  bool covered(int slot) { return shown("Cover" + std::to_string(slot)); }
};

// One row of the cover table. The items are written through item() and the rooms through room(),
// so a flag must stand in the list of the object that owns it. Fields not listed keep their values
// from loading.
struct CoverCase {
  const char* what;
  bool bonus;
  Fields items;
  Fields rooms;
  int slot;
  bool covered;
};

// A slot serves several items in turn: slot 1 holds item 1, then 11, then 21, and in the bonus 31,
// then 41. The item picked up last in that order decides which flags count. With haveItem11 set,
// fire_In = 1 no longer covers slot 1, but a 1 in Coin_In2 does. Many rows therefore come in
// pairs, one where a flag covers and one where the same flag must be ignored.
TEST_F(InventoryTest, CoversFollowTheStageAndTheMode) {
  // In the coin puzzles the value names the item, whatever position it lies in. In Coin_In, values
  // 1 to 3 cover slots 6 to 8; in Coin_In2, slots 1 to 3; in Coin_In3, values 1, 2 and 3 cover
  // slots 9, 10 and 1; in Coin_In4, values 1 to 4 cover slots 3 to 6. A solved puzzle covers its
  // slots even when its positions read 0, as in the rows that set only t7open, t13open, t20open or
  // t23open.
  const CoverCase cases[] = {
      {"item 1 used", false, {{"fire_In", 1}}, {}, 1, true},
      {"nothing spent", false, {{"haveItem1", 1}}, {}, 1, false},
      {"a flag of 2 is not set", false, {{"fire_In", 2}}, {}, 1, false},
      {"stage 2 ignores the stage 1 flag", false, {{"haveItem11", 1}, {"fire_In", 1}}, {}, 1, false},
      {"item 11 lies in coin puzzle 2", false, {{"haveItem11", 1}, {"Coin_In2[2]", 1}}, {}, 1, true},
      {"another item lies there", false, {{"haveItem11", 1}, {"Coin_In2[0]", 2}}, {}, 1, false},
      {"coin puzzle 2 solved", false, {{"haveItem11", 1}}, {{"t13open", 1}}, 1, true},
      {"stage 3 is never covered", false, {{"haveItem11", 1}, {"haveItem21", 1}}, {{"t13open", 1}}, 1, false},
      {"item 2 used", false, {{"tama_In", 1}}, {}, 2, true},
      {"item 3 used", false, {{"tama2_In", 1}}, {}, 3, true},
      {"item 12 in coin puzzle 2", false, {{"haveItem12", 1}, {"Coin_In2[1]", 2}}, {}, 2, true},
      {"item 4 used as the key", false, {{"key_In", 1}}, {}, 4, true},
      {"item 14 not yet combined", false, {{"haveItem14", 1}, {"key_In", 1}}, {}, 4, false},
      {"item 14 combined", false, {{"haveItem14", 1}, {"tama5_In", 1}}, {}, 4, true},
      {"item 5 combined", false, {{"tama3_In", 1}}, {}, 5, true},
      {"item 15 used", false, {{"haveItem15", 1}, {"tama6_In", 1}}, {}, 5, true},
      {"item 6 in coin puzzle 1", false, {{"Coin_In[1]", 1}}, {}, 6, true},
      {"coin puzzle 1 solved", false, {}, {{"t7open", 1}}, 6, true},
      {"item 16 taken while item 6 lies in the puzzle", false, {{"haveItem16", 1}, {"Coin_In[0]", 1}}, {}, 6, false},
      {"item 16 in panel holder 1", false, {{"haveItem16", 1}, {"Panel1_In[0]", 1}}, {}, 6, true},
      {"item 7 in coin puzzle 1", false, {{"Coin_In[2]", 2}}, {}, 7, true},
      {"item 17 in panel holder 1", false, {{"haveItem17", 1}, {"Panel1_In[1]", 1}}, {}, 7, true},
      {"item 8 with coin puzzle 1 solved", false, {}, {{"t7open", 1}}, 8, true},
      {"item 18 with the final door unlocked", false, {{"haveItem18", 1}}, {{"door", 1}}, 8, true},
      {"item 18, door locked", false, {{"haveItem18", 1}}, {{"t7open", 1}}, 8, false},
      {"item 9 used", false, {{"tama4_In", 1}}, {}, 9, true},
      {"item 19 is never covered", false, {{"haveItem19", 1}, {"tama4_In", 1}}, {}, 9, false},
      {"one screw only", false, {{"nezi_In", 1}}, {}, 10, false},
      {"both screws", false, {{"nezi_In", 1}, {"nezi2_In", 1}}, {}, 10, true},
      {"item 20 is never covered", false, {{"haveItem20", 1}, {"nezi_In", 1}, {"nezi2_In", 1}}, {}, 10, false},
      {"a bonus flag outside the bonus", false, {{"tama8_In", 1}}, {}, 7, false},
      {"bonus: item 31 in panel holder 2", true, {{"Panel2_In[0]", 1}}, {}, 1, true},
      {"bonus: item 41 taken", true, {{"haveItem41", 1}, {"Panel2_In[0]", 1}}, {}, 1, false},
      {"bonus: item 41 in coin puzzle 3", true, {{"haveItem41", 1}, {"Coin_In3[0]", 3}}, {}, 1, true},
      {"bonus: coin puzzle 3 solved", true, {{"haveItem41", 1}}, {{"t23open", 1}}, 1, true},
      {"bonus: item 32 in panel holder 2", true, {{"Panel2_In[1]", 1}}, {}, 2, true},
      {"bonus: item 42 is never covered", true, {{"haveItem42", 1}, {"Panel2_In[1]", 1}}, {}, 2, false},
      {"bonus: item 33 in coin puzzle 4", true, {{"Coin_In4[3]", 1}}, {}, 3, true},
      {"bonus: coin puzzle 4 solved", true, {}, {{"t20open", 1}}, 3, true},
      {"bonus: item 43 with the bonus door open", true, {{"haveItem43", 1}}, {{"t24open", 1}}, 3, true},
      {"bonus: item 43, door shut", true, {{"haveItem43", 1}}, {{"t20open", 1}}, 3, false},
      {"bonus: item 34 in coin puzzle 4", true, {{"Coin_In4[0]", 2}}, {}, 4, true},
      {"bonus: item 35 in coin puzzle 4", true, {{"Coin_In4[1]", 3}}, {}, 5, true},
      {"bonus: item 36 in coin puzzle 4", true, {{"Coin_In4[2]", 4}}, {}, 6, true},
      {"bonus: item 37 used", true, {{"tama8_In", 1}}, {}, 7, true},
      {"bonus: item 38 used", true, {{"key2_In", 1}}, {}, 8, true},
      {"bonus: item 39 in coin puzzle 3", true, {{"Coin_In3[1]", 1}}, {}, 9, true},
      {"bonus: item 40 in coin puzzle 3", true, {{"Coin_In3[2]", 2}}, {}, 10, true},
      {"bonus: coin puzzle 3 solved covers item 40", true, {}, {{"t23open", 1}}, 10, true},
      {"bonus: a main-game flag", true, {{"tama3_In", 1}}, {}, 5, false},
  };
  for (const auto& c : cases) {
    // The scene is loaded anew for each row, so rows can be added or reordered without affecting
    // one another.
    arrange(c.bonus, c.items, c.rooms);
    EXPECT_EQ(covered(c.slot), c.covered) << c.what;
  }
}

// A cover must follow the present contents of the puzzle and not stay on once it has appeared. The
// value 3 in position 1 stands for item 8, so slot 8 is covered for as long as it lies there.
TEST_F(InventoryTest, ACoinTakenBackOutUncoversItsSlot) {
  arrange(false, {});
  item("Coin_In[1]") = 3;
  world().step();
  EXPECT_TRUE(covered(8));
  item("Coin_In[1]") = 0;
  world().step();
  EXPECT_FALSE(covered(8));
}

// One row of the icon table. The element is an index into the slot's picture list, so slot 4 with
// element 2 expects the sprite "slot4_2".
struct IconCase {
  const char* what;
  bool bonus;
  Fields items;
  int slot;
  int element;  // -1: the icon keeps the picture it had
};

// Later stages win over earlier ones without needing them: haveItem21 alone gives element 3. The
// combined picture, element 4, ranks below stage 2 and needs the slot's own item: in slot 4,
// haveItem4 with tama3_In gives 4, adding haveItem14 gives 2, and tama3_In alone gives 0. In the
// bonus, slots 1 and 2 keep their old picture when only the second item is held, while slot 3
// falls back to element 0.
TEST_F(InventoryTest, IconsShowTheHighestStagePickedUp) {
  const IconCase cases[] = {
      {"nothing picked up", false, {}, 1, 0},
      {"stage 1", false, {{"haveItem1", 1}}, 1, 1},
      {"stage 2", false, {{"haveItem1", 1}, {"haveItem11", 1}}, 1, 2},
      {"stage 3", false, {{"haveItem1", 1}, {"haveItem11", 1}, {"haveItem21", 1}}, 1, 3},
      {"stage 3 alone", false, {{"haveItem21", 1}}, 1, 3},
      {"a state of 2 is not picked up", false, {{"haveItem4", 2}}, 4, 0},
      {"item 4 alone", false, {{"haveItem4", 1}}, 4, 1},
      {"items 4 and 5 combined", false, {{"haveItem4", 1}, {"tama3_In", 1}}, 4, 4},
      {"item 14 over the combined key", false, {{"haveItem4", 1}, {"haveItem14", 1}, {"tama3_In", 1}}, 4, 2},
      {"item 14 before item 4", false, {{"haveItem14", 1}}, 4, 2},
      {"combined without item 4", false, {{"tama3_In", 1}}, 4, 0},
      {"items 10 and 14 combined", false, {{"haveItem10", 1}, {"tama5_In", 1}}, 10, 4},
      {"slot 5 has no combined picture", false, {{"haveItem5", 1}, {"tama3_In", 1}}, 5, 1},
      {"bonus: item 31", true, {{"haveItem31", 1}}, 1, 5},
      {"bonus: items 31 and 41", true, {{"haveItem31", 1}, {"haveItem41", 1}}, 1, 6},
      {"bonus: item 41 without item 31 keeps the picture", true, {{"haveItem41", 1}}, 1, -1},
      {"bonus: item 42 without item 32 keeps the picture", true, {{"haveItem42", 1}}, 2, -1},
      {"bonus: nothing in slot 1", true, {}, 1, 0},
      {"bonus: a main-game item", true, {{"haveItem1", 1}}, 1, 0},
      {"bonus: item 43 without item 33", true, {{"haveItem43", 1}}, 3, 0},
      {"bonus: item 33", true, {{"haveItem33", 1}}, 3, 5},
      {"bonus: items 35 and 45", true, {{"haveItem35", 1}, {"haveItem45", 1}}, 5, 6},
      {"bonus: item 36", true, {{"haveItem36", 1}}, 6, 5},
      {"bonus: slot 6 empty", true, {{"haveItem6", 1}}, 6, 0},
      {"bonus: item 40", true, {{"haveItem40", 1}}, 10, 5},
  };
  for (const auto& c : cases) {
    // The steps of arrange() are spelled out here because the icon's picture has to be replaced
    // after loading and before the frame that redraws it.
    prefs_->deleteAll();
    load();
    const std::string icon = "Item" + std::to_string(c.slot) + "_Icon";
    const std::string before = "slot" + std::to_string(c.slot) + "_3";
    // Starting from picture 3 makes a kept picture distinguishable from a redrawn empty one. With
    // haveItem41 alone slot 1 must still show "slot1_3", whereas a slot with nothing in it must
    // change to element 0.
    obj(icon).image()->setSprite(sprite(before));
    if (c.bonus) item("omk_In") = 1;
    for (auto [f, v] : c.items) item(f) = v;
    world().step();
    const std::string expected =
        c.element < 0 ? before : "slot" + std::to_string(c.slot) + "_" + std::to_string(c.element);
    EXPECT_EQ(spriteOf(icon), expected) << c.what;
  }
}

TEST_F(InventoryTest, PickupsLieUntilPickedUpAndSoundOnce) {
  load();
  for (int n = 1; n <= 45; ++n) EXPECT_TRUE(shown("Item" + std::to_string(n) + "_Ari")) << n;
  for (int k = 1; k <= 10; ++k)
    EXPECT_EQ(spriteOf("Item" + std::to_string(k) + "_Icon"), "slot" + std::to_string(k) + "_0");

  // The second call finds the item already picked up and must not add another sound.
  call("Push_Item14Get");
  call("Push_Item14Get");
  EXPECT_EQ(sounds(), Sounds{"ItemGet"});
  EXPECT_TRUE(shown("Item14_Ari"));  // hidden by the next frame, not by the pickup
  world().step();
  EXPECT_FALSE(shown("Item14_Ari"));
  // Items 4 and 14 share slot 4, but picking up 14 hides only its own object. The icon goes
  // straight to the stage 2 picture although item 4 still lies in its place.
  EXPECT_TRUE(shown("Item4_Ari"));
  EXPECT_EQ(spriteOf("Item4_Icon"), "slot4_2");

  // Item 38 is the one with two pickup objects, and a single pickup must hide both. Its neighbours
  // 37 and 39 guard against hiding by a wrong index.
  call("Push_Item38Get");
  world().step();
  EXPECT_FALSE(shown("Item38_Ari"));
  EXPECT_FALSE(shown("Item38_Ari2"));
  EXPECT_TRUE(shown("Item37_Ari"));
  EXPECT_TRUE(shown("Item39_Ari"));
}

// The rule tested is equality with 1, not merely being nonzero, for single flags and for elements
// of the panel arrays alike.
TEST_F(InventoryTest, FlagDrivenObjectsFollowTheirFlagsExactly) {
  struct Row {
    std::string flag;
    std::vector<std::string> objects;
  };
  // Written out by hand are the flags whose names don't fit the numbered pattern, the panel
  // holders, and numbers 6 and 7, which have extra objects. The loop below adds the other numbers
  // from 2 to 20.
  std::vector<Row> rows = {
      {"rakugaki_In", {"Rakugaki_Go"}},
      {"totte_In", {"Totte_Go", "TotteHiki_Go"}},
      {"totte2_In", {"Totte2_Go", "Totte2Hiki_Go"}},
      {"wine_In", {"Wine_Go", "WineHiki_Go"}},
      {"penti_In", {"Penti_Go", "PentiHiki_Go"}},
      {"fire_In", {"Fire_Go", "FireHiki_Go"}},
      {"fire2_In", {"Fire2_Go", "Fire2Hiki_Go"}},
      {"yogore_In", {"Yogore_Go", "YogoreHiki_Go"}},
      {"tama_In", {"Tama_Go", "TamaHiki_Go"}},
      {"tama6_In", {"Tama6_Go", "Tama6Hiki_Go", "Tama6Hiki_Go2"}},
      {"tama7_In", {"Tama7_Go", "Tama7Hiki_Go"}},
      {"nezi_In", {"Nezi_Go", "NeziHiki_Go"}},
      {"nezi2_In", {"Nezi2_Go", "Nezi2Hiki_Go"}},
      {"Panel1_In[2]", {"Panel1_Go2", "Panel1Hiki_Go2"}},
      {"Panel2_In[0]", {"Panel2_Go0", "Panel2Hiki_Go0"}},
  };
  for (int n : {2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}) {
    const std::string num = std::to_string(n);
    rows.push_back({"tama" + num + "_In", {"Tama" + num + "_Go", "Tama" + num + "Hiki_Go"}});
  }
  // itemScene() creates these objects active, so they are hidden at this point only if the redraw
  // has already switched them off.
  load();
  for (const auto& r : rows)
    for (const auto& o : r.objects) EXPECT_FALSE(shown(o)) << o << " with nothing set";
  // This object starts inactive, so it is switched on by hand to find out whether any of the
  // following frames touches it.
  obj("Tama7_Go2").setActive(true);
  for (const auto& r : rows) {
    // The order matters: 2 is tried while the objects are hidden, to show that it doesn't reveal
    // them; 1 reveals them; 0 hides them again and leaves the flag clear for the next row.
    for (int value : {2, 1, 0}) {
      item(r.flag) = value;
      world().step();
      for (const auto& o : r.objects) EXPECT_EQ(shown(o), value == 1) << r.flag << " = " << value << ": " << o;
    }
  }
  EXPECT_TRUE(shown("Tama7_Go2"));  // never hidden by the frame
}

TEST_F(InventoryTest, PlacingObjectsAndCoinPictures) {
  load();
  // The position picks the object and the value only has to be set: 3 in position 0 shows Set_Go0,
  // and 1 in position 5 of the second set shows its sixth object.
  item("Set_In[0]") = 3;
  item("Set_In2[5]") = 1;
  item("Coin_In[0]") = 2;
  item("Coin_In4[3]") = 4;
  item("Coin_In3[1]") = 1;
  world().step();
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(shown("Set_Go" + std::to_string(i)), i == 0) << i;
    // The name joins the array name and the index, so "Set_Go25" is element 5 of Set_Go2.
    EXPECT_EQ(shown("Set_Go2" + std::to_string(i)), i == 5) << i;
  }
  // A picture name gives puzzle, position from 1, and value: Coin_In[0] = 2 leads to "coin1_1_2".
  // The untouched position next to it shows picture 0, its empty state.
  EXPECT_EQ(spriteOf("coin1_1"), "coin1_1_2");
  EXPECT_EQ(spriteOf("coin1_2"), "coin1_2_0");
  EXPECT_EQ(spriteOf("coin4_4"), "coin4_4_4");
  EXPECT_EQ(spriteOf("coin3_2"), "coin3_2_1");
  // A value out of range leaves the picture as it was.
  item("Coin_In[0]") = 4;
  // Puzzle 1 has pictures 0 to 3, so 4 is one too high there, though it was valid in puzzle 4
  // above. The -1 tries the lower end.
  item("Coin_In4[3]") = -1;
  world().step();
  EXPECT_EQ(spriteOf("coin1_1"), "coin1_1_2");
  EXPECT_EQ(spriteOf("coin4_4"), "coin4_4_4");
}

}  // namespace
}  // namespace er::test
