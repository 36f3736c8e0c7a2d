// What the game expects to show next: after each view change the world holds
// the views one tap away, so that the window can draw their pictures first.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/scene_object.hpp"
#include "rooms/move_manager.hpp"
#include "support/game_world.hpp"

namespace er::test {
namespace {

class ViewNeighboursTest : public ::testing::Test, protected ShippedGame {
 protected:
  std::vector<std::string> expectedAfterShowing(const std::string& view) {
    Rooms& moves = behaviourOn<Rooms>("MoveManager");
    moves.wallNo = view;
    moves.Display();
    world_->step();
    std::vector<std::string> names;
    for (const SceneObject* o : world_->expectedPictures()) names.push_back(o->name());
    return names;
  }
};

TEST_F(ViewNeighboursTest, TheViewItselfThenBackThenWhatItsHotspotsAndTurnsReach) {
  struct Case {
    std::string view;
    std::string back;                   // second in the list ("" for walls, which have none)
    std::vector<std::string> reaches;   // also in the list
    std::vector<std::string> notThere;  // two taps away or unrelated
  };
  const std::vector<Case> cases = {
      {"MAE", "USIRO", {"TUKUE", "RISU", "TANA", "MADO", "PREPASS", "KAIDAN"}, {"KOHI", "TUKUE2", "NIWA1"}},
      // A lock panel's hotspot: the panel and its opened state.
      {"TUKUE2", "USIRO", {"KOHIPASS", "KOHIPASSOPEN"}, {"KOHIPASSUP", "MAE"}},
      // On the panel: its opened state and its close-up.
      {"KOHIPASS", "TUKUE2", {"KOHIPASSOPEN", "KOHIPASSUP"}, {"USIRO"}},
      // Back depends on a flag: both places.
      {"CANDLE", "NIWA2", {"KABE"}, {"MAE"}},
      {"WALL_FRONT", "", {"WALL_RIGHT", "WALL_LEFT"}, {"WALL_BACK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    const std::vector<std::string> got = expectedAfterShowing(c.view);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], "View_" + c.view);
    if (!c.back.empty()) {
      ASSERT_GE(got.size(), 2u);
      EXPECT_EQ(got[1], "View_" + c.back);
    }
    auto has = [&](const std::string& v) { return std::find(got.begin(), got.end(), "View_" + v) != got.end(); };
    for (const std::string& v : c.reaches) EXPECT_TRUE(has(v)) << v;
    for (const std::string& v : c.notThere) EXPECT_FALSE(has(v)) << v;
    EXPECT_EQ(std::set<std::string>(got.begin(), got.end()).size(), got.size()) << "a view listed twice";
  }
}

TEST_F(ViewNeighboursTest, TheListChangesOnlyWithTheViewAndEndsWithTheScene) {
  expectedAfterShowing("MAE");
  const auto version = world_->expectedVersion();
  world_->step();
  world_->step();
  EXPECT_EQ(world_->expectedVersion(), version);  // same view: nothing new to prepare
  expectedAfterShowing("USIRO");
  EXPECT_NE(world_->expectedVersion(), version);
  world_->loadNow("TitleScene");
  EXPECT_TRUE(world_->expectedPictures().empty());
}

}  // namespace
}  // namespace er::test
