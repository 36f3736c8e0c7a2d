// Whole-world snapshots: what is taken comes back, in the same world and in a
// fresh one, and play from a restored snapshot goes on exactly as it did.
#include <gtest/gtest.h>

#include "model/item_manager.hpp"
#include "core/world_snapshot.hpp"
#include "model/move_manager.hpp"
#include "support/game_world.hpp"

namespace er::test {
namespace {

// The shipped game, with a few steps of play that touch every kind of state:
// an item picked up (fields, save data, pictures), a fade sequence started
// (scheduled calls in flight, an overlay's picture), the view changed.
class SnapshotTest : public ::testing::Test, public ShippedGame {
 protected:
  MoveManager& moves() { return behaviourOn<MoveManager>("MoveManager"); }
  ItemManager& items() { return behaviourOn<ItemManager>("ItemManager"); }

  void playSome() {
    callPublic(items(), "Push_Item1Get");
    callPublic(moves(), "AAAFADE_0");
    run(0.5);
  }
  void playMore() {
    callPublic(items(), "Push_Item2Get");
    moves().wallNo = "USIRO";
    callPublic(moves(), "Display");
    run(3.0);
  }
};

TEST_F(SnapshotTest, RestoringInTheSameWorldBringsBackEverythingAndPlayRepeats) {
  playSome();
  ASSERT_GT(world().pendingCalls(), 0u) << "the fade must be under way when the snapshot is taken";
  Snapshotter snap(world());
  WorldSnapshot mid = snap.take();
  const std::string viewAtMid = moves().wallNo;
  playMore();
  ASSERT_NE(moves().wallNo, viewAtMid);
  WorldSnapshot later = snap.take();
  ASSERT_NE(mid.differenceFrom(later), "") << "playing on must change the world";

  snap.restore(mid);
  WorldSnapshot back = snap.take();
  EXPECT_EQ(back.differenceFrom(mid), "");
  EXPECT_EQ(moves().wallNo, viewAtMid);
  EXPECT_EQ(items().pickedUp[2], 0);

  // The same steps from the restored state end in the same state: the calls
  // in flight, their due times and the clock came back with it.
  playMore();
  EXPECT_EQ(snap.take().differenceFrom(later), "");
}

TEST_F(SnapshotTest, RestoringIntoAFreshWorldOfTheSameSceneMatches) {
  playSome();
  WorldSnapshot mid = takeSnapshot(world());
  playMore();
  WorldSnapshot later = takeSnapshot(world());

  ShippedGame other;
  other.world().step();
  Snapshotter snap(other.world());
  snap.restore(mid);
  WorldSnapshot there = snap.take();
  there.load = mid.load;  // the fresh world counts its own scene loads
  EXPECT_EQ(there.differenceFrom(mid), "");
  EXPECT_EQ(other.behaviourOn<ItemManager>("ItemManager").pickedUp[1], 1);

  other.callPublic(other.behaviourOn<ItemManager>("ItemManager"), "Push_Item2Get");
  auto& otherMoves = other.behaviourOn<MoveManager>("MoveManager");
  otherMoves.wallNo = "USIRO";
  other.callPublic(otherMoves, "Display");
  other.run(3.0);
  WorldSnapshot otherLater = snap.take();
  otherLater.load = later.load;
  EXPECT_EQ(otherLater.differenceFrom(later), "");
}

TEST_F(SnapshotTest, ASnapshotOfAnEarlierLoadOfTheSameSceneRestoresOverTheNewLoad) {
  playSome();
  WorldSnapshot before = takeSnapshot(world());
  world().requestLoad("GameScene");
  world().step();
  ASSERT_NE(world().loads(), before.load);
  Snapshotter snap(world());
  snap.restore(before);
  WorldSnapshot back = snap.take();
  back.load = before.load;
  EXPECT_EQ(back.differenceFrom(before), "");
  EXPECT_EQ(items().pickedUp[1], 1);
}

// A Snapshotter resolves where everything lives once per scene load: used on
// through a load, it reads and writes the new load's objects and fields.
TEST_F(SnapshotTest, OneSnapshotterFollowsTheWorldThroughASceneLoad) {
  Snapshotter snap(world());
  playSome();
  WorldSnapshot before = snap.take();
  const std::string viewBefore = moves().wallNo;
  world().requestLoad("GameScene");
  world().step();
  ASSERT_NE(world().loads(), before.load);
  moves().wallNo = "USIRO";
  WorldSnapshot reloaded = snap.take();
  EXPECT_EQ(reloaded.differenceFrom(takeSnapshot(world())), "") << "as a new Snapshotter sees the new load";

  snap.restore(before);
  EXPECT_EQ(moves().wallNo, viewBefore);
  WorldSnapshot back = snap.take();
  EXPECT_EQ(back.differenceFrom(takeSnapshot(world())), "");
  back.load = before.load;
  EXPECT_EQ(back.differenceFrom(before), "");

  // Taking into a snapshot that held another state leaves nothing of it.
  back.load = world().loads();
  snap.take(reloaded);
  EXPECT_TRUE(reloaded == back) << reloaded.differenceFrom(back);
}

TEST_F(SnapshotTest, SetApartFieldsAreRestoredButKeptOutOfTheMainRecord) {
  auto movesView = [](const ClassInfo& c, const FieldInfo& f) { return c.name == "MoveManager" && f.name == "wallNo"; };
  Snapshotter snap(world(), movesView);
  WorldSnapshot a = snap.take();
  moves().wallNo = "USIRO";
  WorldSnapshot b = snap.take();
  EXPECT_EQ(a.fields, b.fields);
  EXPECT_NE(a.latentFields, b.latentFields);
  snap.restore(a);
  EXPECT_EQ(moves().wallNo, "MAE");
}

TEST_F(SnapshotTest, TheSaveDataComesBackWithTheSnapshot) {
  run(0.1);
  WorldSnapshot a = takeSnapshot(world());
  auto& prefs = *prefs_;
  prefs.set(prefs.key("KEY_T5OPEN"), 2);
  prefs.set(prefs.key("SOME_NEW_KEY"), 7);
  restoreSnapshot(world(), a);
  EXPECT_FALSE(prefs.has(prefs.key("SOME_NEW_KEY")));
  EXPECT_EQ(prefs.get(prefs.key("KEY_T5OPEN"), -1), 0);
}

}  // namespace
}  // namespace er::test
