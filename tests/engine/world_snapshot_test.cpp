// Whole-world snapshots: what is taken comes back, in the same world and in a
// fresh one, and play from a restored snapshot goes on exactly as it did.
#include "core/world_snapshot.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/scene_object.hpp"
#include "model/item_manager.hpp"
#include "model/move_manager.hpp"
#include "support/game_world.hpp"
#include "support/scene_fixture.hpp"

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

// A behaviour with a field of every kind, and a computed one that a snapshot
// passes over.
struct KeeperValues {
  int n = 0;
  float x = 0;
  bool on = false;
  std::string text;
  std::vector<int> counts;
  SceneObject* target = nullptr;
  std::vector<SceneObject*> targets;
  Sprite* picture = nullptr;
  std::vector<Sprite*> pictures;
  Clip* clip = nullptr;
  friend bool operator==(const KeeperValues&, const KeeperValues&) = default;
};

class Keeper : public Behaviour, public KeeperValues {
 public:
  static constexpr const char* kClassName = "Keeper";
  KeeperValues& values() { return *this; }
  static void bind(ClassBuilder<Keeper>& b) {
    b.field("n", &Keeper::n)
        .field("x", &Keeper::x)
        .field("on", &Keeper::on)
        .computed("shown", [](Keeper& k) { return k.text; })
        .field("text", &Keeper::text)
        .field("counts", &Keeper::counts)
        .field("target", &Keeper::target)
        .field("targets", &Keeper::targets)
        .field("picture", &Keeper::picture)
        .field("pictures", &Keeper::pictures)
        .field("clip", &Keeper::clip);
  }
};

class SnapshotFieldsTest : public SceneFixture {
 protected:
  SnapshotFieldsTest() {
    classes_.add<Keeper>(Keeper::kClassName);
    writeScene("S", "a.json", R"({
      "sprites": {"Dot": {"size": [20, 20], "shapes": [{"rect": [-10, -10, 10, 10], "color": "#ff0000"}]},
                  "Ring": {"size": [20, 20], "shapes": [{"rect": [-10, -10, 10, 10], "color": "#00ff00"}]}},
      "clips": {"Beep": {"notes": [{"freq": 300}]}},
      "objects": [{"name": "Lamp", "sprite": "Dot"}, {"name": "Box"},
                  {"name": "Keep", "behaviours": {"Keeper": {}}}]})");
    world().loadNow("S");
    world().step();
  }
  Keeper& keeper() { return behaviourOn<Keeper>("Keep"); }
  SceneObject* obj(const char* name) { return world().find(name); }
};

TEST_F(SnapshotFieldsTest, EveryKindOfFieldComesBackAsTaken) {
  Sprite* dot = assets_.sprite("Dot");
  Sprite* ring = assets_.sprite("Ring");
  ASSERT_TRUE(dot && ring && assets_.clip("Beep"));
  // Two states that differ in every field, in the lengths of the texts and
  // arrays too (-0 against +0 among them: alike as numbers, not as bits).
  const KeeperValues states[] = {
      {3,
       -0.0f,
       true,
       "MAE",
       {1, 2, 3},
       obj("Lamp"),
       {obj("Lamp"), nullptr, obj("Box")},
       dot,
       {dot, ring},
       assets_.clip("Beep")},
      {-7, 2.25f, false, "", {9}, nullptr, {}, nullptr, {ring, nullptr, dot}, nullptr},
  };
  Keeper& k = keeper();
  Snapshotter snap(world());
  std::vector<WorldSnapshot> taken;
  for (const KeeperValues& v : states) {
    k.values() = v;
    taken.push_back(snap.take());
  }
  EXPECT_NE(taken[0].fields, taken[1].fields);
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < taken.size(); ++i) {
      snap.restore(taken[i]);
      EXPECT_TRUE(k.values() == states[i]) << "state " << i << ", round " << round;
      EXPECT_EQ(std::signbit(k.x), std::signbit(states[i].x)) << "state " << i;
      EXPECT_EQ(snap.take().fields, taken[i].fields);
    }

  // A reference to an object that is not the world's (one of an earlier scene
  // load) keeps, on restoring, what the behaviour holds then.
  SceneObject stray(world(), "Stray");
  k.values() = states[0];
  k.target = &stray;
  k.targets = {&stray, obj("Box")};
  WorldSnapshot withStray = snap.take();
  k.target = obj("Box");
  k.targets = {nullptr, nullptr};
  snap.restore(withStray);
  EXPECT_EQ(k.target, obj("Box"));
  EXPECT_EQ(k.targets, (std::vector<SceneObject*>{nullptr, obj("Box")}));
}

TEST_F(SnapshotFieldsTest, FieldDataThatDoesNotFitTheFieldsIsRefused) {
  keeper().text = "MAE";
  const WorldSnapshot good = takeSnapshot(world());
  struct Case {
    const char* what;
    std::string fields;
    const char* error;
  };
  const Case cases[] = {
      {"one byte short", good.fields.substr(0, good.fields.size() - 1), "snapshot: field data ends early"},
      {"one byte over", good.fields + '\0', "snapshot: field data does not fit the scene's fields"},
      {"none", "", "snapshot: field data ends early"},
  };
  for (const Case& c : cases) {
    WorldSnapshot bad = good;
    bad.fields = c.fields;
    try {
      restoreSnapshot(world(), bad);
      ADD_FAILURE() << c.what << ": restored";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.error) << c.what;
    }
  }
  restoreSnapshot(world(), good);
  EXPECT_EQ(keeper().text, "MAE");
}

}  // namespace
}  // namespace er::test
