// Coin puzzles (items go in and out until the opener accepts the
// arrangement, then freeze) and placing puzzles.
#include "items_fixture.hpp"

namespace er::test {
namespace {

class CoinPuzzlesTest : public ItemsFixture {
 protected:
  void fresh(std::initializer_list<int> items) {
    prefs_->deleteAll();
    load();
    for (int n : items) call("Push_Item" + std::to_string(n) + "Get");
    world().step();
    audio_.drain();
  }
};

TEST_F(CoinPuzzlesTest, APlacedCoinComesBackOutAndUncoversItsSlot) {
  fresh({6, 7, 8});
  select(7);
  call("Push_Coin_2");
  EXPECT_EQ(item("Coin_In[1]"), 2);
  EXPECT_EQ(sounds(), Sounds{"Ki_Oto"});
  EXPECT_EQ(item("item_Flame_Set"), 0);
  EXPECT_EQ(pos("Item_Flame"), (Vec3{300, -252, 0}));
  world().step();
  EXPECT_TRUE(shown("Cover7"));
  EXPECT_EQ(spriteOf("coin1_2"), "coin1_2_2");
  // The same value may stand in several positions.
  select(7);
  call("Push_Coin_3");
  EXPECT_EQ(item("Coin_In[2]"), 2);
  EXPECT_EQ(sounds(), Sounds{"Ki_Oto"});
  // An occupied position gives its item back whatever is selected.
  select(6);
  call("Push_Coin_2");
  EXPECT_EQ(item("Coin_In[1]"), 0);
  EXPECT_EQ(sounds(), Sounds{"Ki_Oto"});
  EXPECT_EQ(item("item_Flame_Set"), 6);
  call("Push_Coin_3");
  world().step();
  EXPECT_FALSE(shown("Cover7"));
  EXPECT_EQ(spriteOf("coin1_2"), "coin1_2_0");
  // An empty position with a slot of another puzzle does nothing.
  call("Push_Item1Get");
  world().step();
  audio_.drain();
  select(1);
  call("Push_Coin_1");
  EXPECT_EQ(item("Coin_In[0]"), 0);
  EXPECT_EQ(sounds(), Sounds{});
}

TEST_F(CoinPuzzlesTest, CoinPuzzleTwoNeedsItsItemsAndFreezesWhenSolved) {
  fresh({1, 2, 3, 11, 13});
  select(2);  // slot 2 still shows item 2: item 12 not picked up
  call("Push_Coin2_1");
  EXPECT_EQ(item("Coin_In2[0]"), 0);
  EXPECT_EQ(sounds(), Sounds{});
  EXPECT_EQ(item("item_Flame_Set"), 2);
  select(3);
  call("Push_Coin2_1");
  EXPECT_EQ(item("Coin_In2[0]"), 3);
  EXPECT_EQ(sounds(), Sounds{"push1"});
  select(2);
  call("Push_Coin2_1");  // occupied: taken out even with a slot that could not go in
  EXPECT_EQ(item("Coin_In2[0]"), 0);
  EXPECT_EQ(item("item_Flame_Set"), 2);
  EXPECT_EQ(sounds(), Sounds{"push1"});
  select(1);
  call("Push_Coin2_3");
  EXPECT_EQ(item("Coin_In2[2]"), 1);
  EXPECT_EQ(sounds(), Sounds{"push1"});
  room("t13open") = 1;
  select(3);
  call("Push_Coin2_1");
  call("Push_Coin2_3");
  EXPECT_EQ(item("Coin_In2[0]"), 0);
  EXPECT_EQ(item("Coin_In2[2]"), 1);
  EXPECT_EQ(sounds(), Sounds{});
  EXPECT_EQ(item("item_Flame_Set"), 3);
}

TEST_F(CoinPuzzlesTest, BonusCoinPuzzlesTakeTheirSlotsOnly) {
  fresh({3, 7, 9, 10});
  item("omk_In") = 1;
  for (int n : {33, 37, 39, 40}) item("haveItem" + std::to_string(n)) = 1;
  world().step();
  select(7);
  call("AAPush_Coin4_2");
  EXPECT_EQ(item("Coin_In4[1]"), 0);
  EXPECT_EQ(item("item_Flame_Set"), 7);
  EXPECT_EQ(sounds(), Sounds{});
  select(3);
  call("AAPush_Coin4_4");
  EXPECT_EQ(item("Coin_In4[3]"), 1);
  EXPECT_EQ(sounds(), Sounds{"push1"});
  select(10);
  call("Push_Coin3_1");
  EXPECT_EQ(item("Coin_In3[0]"), 2);
  select(1);                             // slot 1 needs item 41
  EXPECT_EQ(item("item_Flame_Set"), 0);  // ... and shows nothing in the bonus area yet
  item("item_Flame_Set") = 1;
  call("Push_Coin3_2");
  EXPECT_EQ(item("Coin_In3[1]"), 0);
  item("haveItem41") = 1;
  call("Push_Coin3_2");
  EXPECT_EQ(item("Coin_In3[1]"), 3);
  room("t20open") = 1;
  call("AAPush_Coin4_4");
  EXPECT_EQ(item("Coin_In4[3]"), 1);
}

TEST_F(CoinPuzzlesTest, TheCoinAnswersComeFromTheSceneAndMatchWholeArrangements) {
  fresh({6, 7, 8});
  ItemManagerBehaviour& m = im();
  EXPECT_FALSE(m.coinAnswerMatches(1));  // unset answers match nothing, not even an empty puzzle
  m.coinAnswer1 = {2, 3, 1};
  for (auto [slot, handler] : {std::pair{8, "Push_Coin_2"}, std::pair{6, "Push_Coin_3"}}) {
    select(slot);
    call(handler);
  }
  EXPECT_FALSE(m.coinAnswerMatches(1));
  select(7);
  call("Push_Coin_1");
  EXPECT_TRUE(m.coinAnswerMatches(1));
  EXPECT_FALSE(m.coinAnswerMatches(0));
  EXPECT_FALSE(m.coinAnswerMatches(5));
}

TEST_F(CoinPuzzlesTest, PlacingPuzzlesClearTheSelectionWithoutMovingTheFrame) {
  fresh({1, 2, 3, 4});
  select(2);
  call("ASet_3");
  EXPECT_EQ(item("Set_In[2]"), 2);
  EXPECT_EQ(sounds(), Sounds{"push1"});
  EXPECT_EQ(item("item_Flame_Set"), 0);
  EXPECT_EQ(pos("Item_Flame"), (Vec3{-72, -264, 0}));  // until the next frame
  world().step();
  EXPECT_EQ(pos("Item_Flame"), (Vec3{300, -252, 0}));
  select(4);  // not a placing slot: an empty position does nothing
  call("ASet_1");
  EXPECT_EQ(item("Set_In[0]"), 0);
  EXPECT_EQ(sounds(), Sounds{});
  EXPECT_EQ(item("item_Flame_Set"), 4);
  select(2);  // occupied: emptied, and the selection cleared
  call("ASet_3");
  EXPECT_EQ(item("Set_In[2]"), 0);
  EXPECT_EQ(item("item_Flame_Set"), 0);
  EXPECT_EQ(sounds(), Sounds{"push1"});
  for (int k : {1, 2, 3}) {
    select(k);
    call("ASet_" + std::to_string(k + 3));
    select(k);
    call("ASet2_" + std::to_string(k));
  }
  call("ASet_Miss");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(item("Set_In[" + std::to_string(i) + "]"), 0);
  EXPECT_EQ(item("Set_In2[0]"), 1);
  EXPECT_EQ(item("Set_In2[2]"), 3);
  EXPECT_EQ(item("haveItem2"), 1);  // nothing is spent
  // In the bonus area the frame stays over the old slot.
  item("omk_In") = 1;
  item("item_Flame_Set") = 3;
  call("Flame_Display");
  call("ASet2_1");
  world().step();
  EXPECT_EQ(item("Set_In2[0]"), 0);
  EXPECT_EQ(pos("Item_Flame"), (Vec3{0, -264, 0}));
}

TEST_F(CoinPuzzlesTest, NothingBreaksWithoutTheScenesReferences) {
  writeScene("Bare", "bare.json", R"({"objects": [{"name": "ItemManager", "behaviours": {"ItemManager": {}}}]})");
  world().loadNow("Bare");
  ItemManagerBehaviour& m = *world().find("ItemManager")->behaviour<ItemManagerBehaviour>();
  const auto& handlers = m.classInfo().handlers;
  for (int round = 0; round < 2; ++round) {
    for (int k = 1; k <= 10; ++k) {
      for (std::size_t h = 0; h < handlers.size(); ++h) {
        m.selectedSlot = k;
        if (handlers[h].isPublic && handlers[h].name != "All") world().callHandler(m, static_cast<int>(h));
      }
      world().step();
    }
    m.bonusMode = 1;
  }
  for (int f = 0; f < 150; ++f) world().step();  // the scheduled KUGI too
  EXPECT_EQ(m.pickedUp[45], 1);
  EXPECT_EQ(m.nailDriven, 1);
}

}  // namespace
}  // namespace er::test
