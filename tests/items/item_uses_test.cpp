// Item uses on the room: the right slot sets the flag once, plays the sound
// and deselects; anything else does nothing and keeps the selection.
#include "items_fixture.hpp"

namespace er::test {
namespace {

class ItemUsesTest : public ItemsFixture {
 protected:
  // A fresh scene with items 1 to 10 picked up, so every slot can be selected.
  void fresh() {
    prefs_->deleteAll();
    load();
    for (int n = 1; n <= 10; ++n) call("Push_Item" + std::to_string(n) + "Get");
    world().step();
    audio_.drain();
  }
  Vec3 frameOver(int slot) {
    const Vec3 at[] = {{-143, -264, 0}, {-72, -264, 0}, {0, -264, 0}, {72, -264, 0}, {143, -264, 0},
                       {-143, -339, 0}, {-72, -339, 0}, {0, -339, 0}, {72, -339, 0}, {143, -339, 0}};
    return slot == 0 ? Vec3{300, -252, 0} : at[slot - 1];
  }
  // The handler does nothing: the flag stays, no sound, the selection stays.
  void expectRefused(const std::string& handler, const std::string& flag, int selected, const std::string& what) {
    call(handler);
    EXPECT_EQ(item(flag), 0) << what;
    EXPECT_EQ(sounds(), Sounds{}) << what;
    EXPECT_EQ(item("item_Flame_Set"), selected) << what;
    EXPECT_EQ(pos("Item_Flame"), frameOver(selected)) << what;
  }
};

struct UseCase {
  const char* handler;
  int slot;
  std::vector<const char*> needs;  // must be 1 besides the slot
  const char* flag;
  const char* sound;
};

TEST_F(ItemUsesTest, EachUseNeedsItsSlotAndHappensOnce) {
  const UseCase cases[] = {
      {"AFire", 1, {}, "fire_In", "fire_Oto"},
      {"ALight_ari", 2, {}, "tama_In", "push1"},
      {"ALight_ari", 3, {}, "tama2_In", "push1"},
      {"AKey", 4, {"tama3_In"}, "key_In", "unlock"},
      {"AKey2", 8, {}, "key2_In", "unlock"},
      {"ACandle", 5, {"haveItem15"}, "tama6_In", "Ki_Oto"},
      {"AKami", 9, {}, "tama4_In", "Enpitu_Oto"},
      {"ANezi", 10, {"tama5_In"}, "nezi_In", "push1"},
      {"ANezi2", 10, {"tama5_In"}, "nezi2_In", "push1"},
      {"AAKori", 7, {}, "tama8_In", "push1"},
      {"AAPanel_ari", 6, {"haveItem16"}, "Panel1_In[0]", "push1"},
      {"AAPanel_ari", 7, {"haveItem17"}, "Panel1_In[1]", "push1"},
      {"AAPanel2_ari", 1, {}, "Panel2_In[0]", "push1"},
      {"AAPanel2_ari", 2, {}, "Panel2_In[1]", "push1"},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.handler) + " with slot " + std::to_string(c.slot);
    fresh();
    expectRefused(c.handler, c.flag, 0, what + ", nothing selected");
    const int wrong = (c.slot + 5) % 10 + 1;  // a slot none of the handler's branches takes
    select(wrong);
    expectRefused(c.handler, c.flag, wrong, what + ", slot " + std::to_string(wrong) + " selected");
    select(c.slot);
    if (!c.needs.empty()) {
      expectRefused(c.handler, c.flag, c.slot, what + ", condition not met");
      for (const char* n : c.needs) item(n) = 1;
      world().step();
      select(c.slot);
    }
    call(c.handler);
    EXPECT_EQ(item(c.flag), 1) << what;
    EXPECT_EQ(sounds(), Sounds{c.sound}) << what;
    EXPECT_EQ(item("item_Flame_Set"), 0) << what;
    EXPECT_EQ(pos("Item_Flame"), frameOver(0)) << what;
    select(c.slot);
    call(c.handler);
    EXPECT_EQ(sounds(), Sounds{}) << what << ", a second time";
    EXPECT_EQ(item("item_Flame_Set"), c.slot) << what << ", a second time";
  }
}

TEST_F(ItemUsesTest, TheLightTakesItsTwoBulbsInEitherOrder) {
  fresh();
  select(3);
  call("ALight_ari");
  EXPECT_EQ(item("tama2_In"), 1);
  EXPECT_EQ(item("tama_In"), 0);
  EXPECT_EQ(sounds(), Sounds{"push1"});
  select(3);
  expectRefused("ALight_ari", "tama_In", 3, "slot 3 again");
  select(2);
  call("ALight_ari");
  EXPECT_EQ(item("tama_In"), 1);
  world().step();
  EXPECT_TRUE(shown("Cover2"));
  EXPECT_TRUE(shown("Cover3"));
}

TEST_F(ItemUsesTest, BothScrewsNeedTheDriverSelectedTwice) {
  fresh();
  item("haveItem14") = 1;
  item("tama5_In") = 1;
  world().step();
  select(10);
  call("ANezi");
  call("ANezi2");
  EXPECT_EQ(item("nezi_In"), 1);
  EXPECT_EQ(item("nezi2_In"), 0);
  world().step();
  EXPECT_FALSE(shown("Cover10"));
  select(10);
  call("ANezi2");
  EXPECT_EQ(item("nezi2_In"), 1);
  world().step();
  EXPECT_TRUE(shown("Cover10"));
}

TEST_F(ItemUsesTest, TheNailBlocksTheZoomForTwoSeconds) {
  fresh();
  select(7);
  call("Push_About_Item");
  call("AAKugi");
  EXPECT_EQ(item("NoBack_In"), 1);
  EXPECT_TRUE(shown("Tama7_Go2"));
  EXPECT_EQ(sounds(), Sounds{"Ki_Oto"});
  EXPECT_EQ(item("item_Flame_Set"), 0);
  EXPECT_EQ(item("tama7_In"), 0);
  // Selected again within the two seconds, the use repeats and schedules a second step.
  select(7);
  call("AAKugi");
  EXPECT_EQ(sounds(), Sounds{"Ki_Oto"});
  for (int f = 0; f < 119; ++f) world().step();
  call("Push_About_Item_End");
  EXPECT_EQ(pos("Item_Panel"), (Vec3{0, 40, 0}));  // still blocked
  EXPECT_EQ(item("tama7_In"), 0);
  world().step();  // 2 s after the first use
  EXPECT_EQ(item("NoBack_In"), 0);
  EXPECT_EQ(item("tama7_In"), 1);
  world().step();
  EXPECT_TRUE(shown("Tama7_Go"));
  EXPECT_TRUE(shown("Tama7Hiki_Go"));
  EXPECT_TRUE(shown("Tama7_Go2"));
  EXPECT_FALSE(shown("Cover7"));  // no cover marks this use
  call("Push_About_Item_End");
  EXPECT_EQ(pos("Item_Panel"), (Vec3{-500, 0, 0}));
  select(7);
  call("AAKugi");  // done once
  EXPECT_EQ(sounds(), Sounds{});
  EXPECT_EQ(item("item_Flame_Set"), 7);
}

}  // namespace
}  // namespace er::test
