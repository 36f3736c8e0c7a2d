// The 90 item keys: loaded at scene start (only a stored 1 counts), written
// every frame, each from the field it is loaded into; All clears them.
#include <filesystem>

#include "items_fixture.hpp"
#include "model/save_keys.hpp"

namespace er::test {
namespace {

// The item fields in the order of their keys.
std::vector<std::string> savedFields() {
  std::vector<std::string> f;
  for (int n = 1; n <= 45; ++n) f.push_back("haveItem" + std::to_string(n));
  for (const char* n : {"tanaopen_In", "tanaopen2_In", "key_In", "key2_In", "fire_In", "fire2_In", "water_In",
                        "water2_In", "yogore_In", "totte_In", "totte2_In", "candle_In", "tama_In"})
    f.push_back(n);
  for (int n = 2; n <= 20; ++n) f.push_back("tama" + std::to_string(n) + "_In");
  for (const char* n : {"Panel1_In[0]", "Panel1_In[1]", "Panel1_In[2]", "Panel2_In[0]", "Panel2_In[1]", "Panel2_In[2]",
                        "rakugaki_In", "nezi_In", "nezi2_In", "wine_In", "penti_In", "kami_In", "omk_In"})
    f.push_back(n);
  return f;
}

class SaveTest : public ItemsFixture {};

TEST_F(SaveTest, OnlyAStoredOneLoads) {
  prefs_->set(prefs_->key("KEY_HAVEITEM7"), 2);
  prefs_->set(prefs_->key("KEY_HAVEITEM8"), -1);
  prefs_->set(prefs_->key("KEY_HAVEITEM9"), 1);
  prefs_->set(prefs_->key("KEY_TAMA3"), 2);
  prefs_->set(prefs_->key("KEY_PANEL2B"), 2);
  prefs_->set(prefs_->key("KEY_PANEL2A"), 1);
  load();
  EXPECT_EQ(item("haveItem7"), 0);
  EXPECT_EQ(item("haveItem8"), 0);
  EXPECT_EQ(item("haveItem9"), 1);
  EXPECT_EQ(item("tama3_In"), 0);
  EXPECT_EQ(item("Panel2_In[0]"), 1);
  EXPECT_EQ(item("Panel2_In[1]"), 0);
  EXPECT_EQ(item("Panel2_In[2]"), 0);
  // The first frame shows the stored item and rewrites the odd values as 0.
  EXPECT_FALSE(shown("Item9_Ari"));
  EXPECT_TRUE(shown("Item7_Ari"));
  EXPECT_EQ(spriteOf("Item9_Icon"), "slot9_1");
  EXPECT_EQ(prefs_->get(prefs_->key("KEY_HAVEITEM7"), -5), 0);
  EXPECT_EQ(prefs_->get(prefs_->key("KEY_PANEL2B"), -5), 0);
}

TEST_F(SaveTest, TheFirstFrameWritesAllNinetyKeys) {
  load();
  const auto keys = save::itemKeys();
  ASSERT_EQ(keys.size(), 90u);
  for (const auto& k : keys) EXPECT_TRUE(prefs_->has(prefs_->key(k))) << k;
  for (const auto& f : savedFields()) EXPECT_EQ(item(f), 0) << f;
}

// Each key, alone set to 1, survives a real store file closed and opened
// again, and comes back in the same field and nowhere else.
TEST_F(SaveTest, EveryKeyRoundTripsThroughTheStoreFileIntoItsOwnField) {
  const auto keys = save::itemKeys();
  const auto fields = savedFields();
  ASSERT_EQ(keys.size(), fields.size());
  const std::filesystem::path saveDir = dir_ / "save";
  world();  // the loader, kept: it holds the scene's pictures
  auto reopen = [&] {
    useSqliteStore(saveDir);
    world();
  };
  for (std::size_t i = 0; i < fields.size(); ++i) {
    reopen();
    prefs_->deleteAll();
    load();
    item(fields[i]) = 1;
    world().step();  // saves and commits
    reopen();
    for (std::size_t j = 0; j < keys.size(); ++j)
      ASSERT_EQ(prefs_->get(prefs_->key(keys[j]), -1), j == i ? 1 : 0) << fields[i] << " -> " << keys[j];
    load();
    for (std::size_t j = 0; j < fields.size(); ++j)
      ASSERT_EQ(item(fields[j]), j == i ? 1 : 0) << keys[i] << " -> " << fields[j];
  }
  EXPECT_TRUE(log_.drain().empty());
}

TEST_F(SaveTest, AllClearsTheProgressButNotTheSelectionPuzzlesOrBlocker) {
  load();
  for (const auto& f : savedFields()) item(f) = 1;
  item("Coin_In[0]") = 2;
  item("Set_In[3]") = 1;
  item("item_Flame_Set") = 4;
  item("NoBack_In") = 1;
  world().step();
  for (const auto& k : save::itemKeys()) ASSERT_EQ(prefs_->get(prefs_->key(k), 0), 1) << k;
  call("All");
  for (const auto& f : savedFields()) EXPECT_EQ(item(f), 0) << f;
  EXPECT_EQ(item("Coin_In[0]"), 2);
  EXPECT_EQ(item("Set_In[3]"), 1);
  EXPECT_EQ(item("item_Flame_Set"), 4);
  EXPECT_EQ(item("NoBack_In"), 1);
  EXPECT_EQ(prefs_->get(prefs_->key("KEY_HAVEITEM1"), 0), 1);  // the store waits for the frame
  world().step();
  for (const auto& k : save::itemKeys()) EXPECT_EQ(prefs_->get(prefs_->key(k), -1), 0) << k;
}

TEST_F(SaveTest, PositionsSelectionAndBlockerStartEmptyOnEveryEntry) {
  load();
  call("Push_Item6Get");
  world().step();
  select(6);
  call("Push_Coin_2");
  item("Set_In[0]") = 2;
  item("NoBack_In") = 1;
  select(6);
  world().step();
  load();
  EXPECT_EQ(item("haveItem6"), 1);
  EXPECT_EQ(item("Coin_In[1]"), 0);
  EXPECT_EQ(item("Set_In[0]"), 0);
  EXPECT_EQ(item("item_Flame_Set"), 0);
  EXPECT_EQ(item("NoBack_In"), 0);
}

}  // namespace
}  // namespace er::test
