// Selecting slots, the selection frame, and the zoom view: which picture it
// opens on, its combinations and the two hand-over chains.
#include "items_fixture.hpp"

namespace er::test {
namespace {

// Runs ItemManager's handlers by name and reads the outcome back as sprite names and object
// positions, so the tests see what the player would see.
class SelectionZoomTest : public ItemsFixture {
 protected:
  // The step lets the frame logic redraw and save the pickups; the drain then discards their
  // sounds, so a later sounds() reports just what the test itself caused.
  void pick(std::initializer_list<int> items) {
    for (int n : items) call("Push_Item" + std::to_string(n) + "Get");
    world().step();
    audio_.drain();
  }
  void open() { call("Push_About_Item"); }
  void tapZoom() { call("Push_About_Item_Change"); }
  std::string zoom() { return spriteOf("About_Item"); }
  Vec3 frame() { return pos("Item_Flame"); }
};

TEST_F(SelectionZoomTest, TheFrameSitsOverTheSelectedSlotAndRestsAside) {
  // Entry k - 1 belongs to slot k: slots 1 to 5 form the upper row, 6 to 10 the lower, so slot 7
  // is entry 6 at (-72, -339).
  const Vec3 expected[] = {{-143, -264, 0}, {-72, -264, 0}, {0, -264, 0}, {72, -264, 0}, {143, -264, 0},
                           {-143, -339, 0}, {-72, -339, 0}, {0, -339, 0}, {72, -339, 0}, {143, -339, 0}};
  load();
  pick({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  for (int k = 1; k <= 10; ++k) {
    // No frame runs between this and the checks, so the handler itself has to move the frame.
    select(k);
    EXPECT_EQ(item("item_Flame_Set"), k);
    EXPECT_EQ(frame(), expected[k - 1]) << k;
  }
  call("AFire");  // deselects: with slot 10 selected nothing happens ...
  EXPECT_EQ(item("item_Flame_Set"), 10);
  select(1);
  call("AFire");  // ... with slot 1 it is used, and the frame goes to rest
  EXPECT_EQ(item("item_Flame_Set"), 0);
  EXPECT_EQ(frame(), (Vec3{300, -252, 0}));
  item("item_Flame_Set") = 11;  // no such slot: the frame stays
  call("Flame_Display");
  EXPECT_EQ(frame(), (Vec3{300, -252, 0}));
}

TEST_F(SelectionZoomTest, AnEmptySlotKeepsTheSelection) {
  load();
  pick({7});
  select(7);
  // Slot 3 holds nothing, so both the number and the frame must stay at slot 7.
  select(3);
  EXPECT_EQ(item("item_Flame_Set"), 7);
  EXPECT_EQ(frame(), (Vec3{-72, -339, 0}));
  select(7);  // no toggle
  EXPECT_EQ(item("item_Flame_Set"), 7);
}

TEST_F(SelectionZoomTest, TheFrameStepMovesTheFrameOutsideTheBonusOnly) {
  load();
  item("item_Flame_Set") = 2;
  world().step();
  EXPECT_EQ(frame(), (Vec3{-72, -264, 0}));
  // With omk_In set, the step must leave the frame at slot 2's place although the field now says
  // 9.
  item("omk_In") = 1;
  item("item_Flame_Set") = 9;
  world().step();
  EXPECT_EQ(frame(), (Vec3{-72, -264, 0}));
}

// One row of the zoom table: items are ItemManager fields written directly, combination flags
// included, and zoom is the number in the expected sprite name.
struct ZoomCase {
  const char* what;
  bool bonus;
  std::vector<std::pair<const char*, int>> items;
  int slot;
  int zoom;  // -1: unchanged
};

// A higher stage wins even without the first one held: haveItem11 and haveItem21 alone give
// zoom21. In the bonus, slot 2 opens on zoom32 with nothing held, whereas an empty slot outside it
// leaves the picture alone.
TEST_F(SelectionZoomTest, TheZoomOpensOnTheSlotsHighestStage) {
  const ZoomCase cases[] = {
      {"stage 1", false, {{"haveItem1", 1}}, 1, 1},
      {"stage 2", false, {{"haveItem1", 1}, {"haveItem11", 1}}, 1, 11},
      {"stage 3", false, {{"haveItem11", 1}, {"haveItem21", 1}}, 1, 21},
      {"items 4 and 5 combined", false, {{"haveItem4", 1}, {"tama3_In", 1}}, 4, 59},
      {"item 14 over the combined key", false, {{"haveItem4", 1}, {"haveItem14", 1}, {"tama3_In", 1}}, 4, 14},
      {"items 10 and 14 combined", false, {{"haveItem10", 1}, {"tama5_In", 1}}, 10, 58},
      {"nothing picked up", false, {}, 5, -1},
      {"nothing selected", false, {{"haveItem1", 1}}, 0, -1},
      {"bonus stage 1", true, {{"haveItem31", 1}}, 1, 31},
      {"bonus stage 2", true, {{"haveItem31", 1}, {"haveItem41", 1}}, 1, 41},
      {"bonus, nothing held", true, {}, 2, 32},
      {"bonus item 43 alone", true, {{"haveItem43", 1}}, 3, 43},
      {"bonus slot 6", true, {{"haveItem36", 1}}, 6, 36},
  };
  for (const auto& c : cases) {
    load();
    // No row expects zoom30, so finding it afterwards proves that opening left the picture
    // unchanged.
    obj("About_Item").image()->setSprite(sprite("zoom30"));
    if (c.bonus) item("omk_In") = 1;
    // Flags reach the store in the frame step, and none runs after these writes, so the next row's
    // load starts without them.
    for (auto [f, v] : c.items) item(f) = v;
    // Written directly because a tap on an empty slot is refused, and some rows need such a slot
    // selected.
    item("item_Flame_Set") = c.slot;
    open();
    EXPECT_EQ(pos("Item_Panel"), (Vec3{0, 40, 0})) << c.what;
    EXPECT_TRUE(shown("About_Item_Modori")) << c.what;
    EXPECT_EQ(zoom(), c.zoom < 0 ? "zoom30" : "zoom" + std::to_string(c.zoom)) << c.what;
  }
}

// The chain is zoom1, zoom57, zoom56, and item 4 arrives with the second tap, not the first.
TEST_F(SelectionZoomTest, ItemOneHandsOverItemFour) {
  load();
  pick({1});
  select(1);
  open();
  EXPECT_EQ(zoom(), "zoom1");
  tapZoom();
  EXPECT_EQ(zoom(), "zoom57");
  EXPECT_EQ(sounds(), Sounds{"Zabuton_Oto"});
  EXPECT_EQ(item("haveItem4"), 0);
  tapZoom();
  EXPECT_EQ(zoom(), "zoom56");
  EXPECT_EQ(item("haveItem4"), 1);
  EXPECT_EQ(sounds(), Sounds{"ItemGet"});
  tapZoom();
  EXPECT_EQ(zoom(), "zoom56");
  EXPECT_EQ(sounds(), Sounds{});
  EXPECT_EQ(item("item_Flame_Set"), 1);
}

// With item 4 already held, the first tap skips zoom57 and nothing is handed over again.
TEST_F(SelectionZoomTest, ItemOneAfterItemFourIsHeld) {
  load();
  pick({1, 4});
  select(1);
  open();
  tapZoom();
  EXPECT_EQ(zoom(), "zoom56");
  EXPECT_EQ(sounds(), Sounds{"Zabuton_Oto"});
  tapZoom();
  EXPECT_EQ(sounds(), Sounds{});
}

TEST_F(SelectionZoomTest, ItemFortyTwoHandsOverItemFortyThree) {
  load();
  item("omk_In") = 1;
  pick({32, 42});
  select(2);
  open();
  EXPECT_EQ(zoom(), "zoom42");
  tapZoom();
  EXPECT_EQ(zoom(), "zoom55");
  EXPECT_EQ(sounds(), Sounds{"Zabuton_Oto"});
  tapZoom();
  EXPECT_EQ(zoom(), "zoom43");
  EXPECT_EQ(item("haveItem43"), 1);
  EXPECT_EQ(sounds(), Sounds{"ItemGet"});
  tapZoom();
  EXPECT_EQ(zoom(), "zoom43");
  EXPECT_EQ(sounds(), Sounds{});

  // Once item 43 is held, item 42's picture does nothing.
  world().step();  // saves it
  load();
  EXPECT_EQ(item("haveItem43"), 1);
  item("omk_In") = 1;
  world().step();
  // The selection is not stored, so it has to be made again after the load, while haveItem43 came
  // back from the store.
  select(2);
  open();
  EXPECT_EQ(zoom(), "zoom42");
  tapZoom();
  EXPECT_EQ(zoom(), "zoom42");
  EXPECT_EQ(sounds(), Sounds{});
}

TEST_F(SelectionZoomTest, CombiningItemsFourAndFiveEitherWay) {
  for (int first : {4, 5}) {
    // The step at the end of the first round saved tama3_In, so without clearing the store the
    // second round would start already combined.
    prefs_->deleteAll();
    load();
    pick({4, 5});
    select(first);
    open();
    // 9 - first gives the partner slot, 5 for 4 and 4 for 5. The tap then combines the open
    // picture with the newly selected slot.
    select(9 - first);
    tapZoom();
    EXPECT_EQ(item("tama3_In"), 1) << first;
    EXPECT_EQ(zoom(), "zoom59");
    EXPECT_EQ(sounds(), Sounds{"ItemGet"});
    EXPECT_EQ(item("item_Flame_Set"), 9 - first);  // the combination keeps the selection
    tapZoom();
    EXPECT_EQ(sounds(), Sounds{});
    world().step();
    // The combined item lives on in slot 4 with its own icon, while slot 5 is covered as spent.
    EXPECT_EQ(spriteOf("Item4_Icon"), "slot4_4");
    EXPECT_TRUE(shown("Cover5"));
    EXPECT_FALSE(shown("Cover4"));
  }
}

TEST_F(SelectionZoomTest, CombiningItemsTenAndFourteenNeedsBoth) {
  load();
  pick({4, 10});
  select(10);
  open();
  select(4);  // slot 4 shows item 4, not 14
  tapZoom();
  EXPECT_EQ(item("tama5_In"), 0);
  EXPECT_EQ(zoom(), "zoom10");
  EXPECT_EQ(sounds(), Sounds{});
  // The zoom is still open on item 10 and slot 4 still selected, so gaining item 14 is all the
  // next tap needs.
  pick({14});
  tapZoom();
  EXPECT_EQ(item("tama5_In"), 1);
  EXPECT_EQ(zoom(), "zoom58");
  EXPECT_EQ(sounds(), Sounds{"ItemGet"});
  world().step();
  EXPECT_EQ(spriteOf("Item10_Icon"), "slot10_4");
  EXPECT_TRUE(shown("Cover4"));

  // The other way round: item 14 open, slot 10 selected.
  prefs_->deleteAll();
  load();
  pick({10, 14});
  select(4);
  open();
  EXPECT_EQ(zoom(), "zoom14");
  select(10);
  tapZoom();
  EXPECT_EQ(item("tama5_In"), 1);
}

TEST_F(SelectionZoomTest, TheBlockerKeepsTheZoomOpen) {
  load();
  pick({3});
  select(3);
  open();
  item("NoBack_In") = 1;
  call("Push_About_Item_End");
  EXPECT_EQ(pos("Item_Panel"), (Vec3{0, 40, 0}));
  EXPECT_TRUE(shown("About_Item_Modori"));
  item("NoBack_In") = 0;
  call("Push_About_Item_End");
  EXPECT_EQ(pos("Item_Panel"), (Vec3{-500, 0, 0}));
  EXPECT_FALSE(shown("About_Item_Modori"));
  // Reopened with nothing selected: the last picture.
  call("Push_Item2Get");
  world().step();
  select(2);
  // Selecting a slot twice does not deselect it, so item 2 is used up on the light to leave
  // nothing selected.
  call("ALight_ari");
  EXPECT_EQ(item("item_Flame_Set"), 0);
  open();
  EXPECT_EQ(zoom(), "zoom3");
}

}  // namespace
}  // namespace er::test
