// The cost of MoveManager's per-frame step: 26 writes to the preference store
// and the placing of a handful of objects, on the SQLite store the game uses.
#include <benchmark/benchmark.h>

#include "core/scene_object.hpp"
#include "items/items.hpp"
#include "locks/locks.hpp"
#include "rooms/move_manager.hpp"
#include "rooms/rooms.hpp"
#include "support/game_world.hpp"

namespace er {
namespace {

class Game : test::GameWorld {
 public:
  Game() : GameWorld(test::TempContent{"rooms-bench"}) {
    writeScene("GameScene", "g.json", R"({
      "sprites": {"page/0": {"size": [9, 9]}, "page/16": {"size": [9, 9]}},
      "objects": [
        {"name": "MoveManager", "behaviours": {"MoveManager": {
          "move": "ViewCanvas", "LeftRightBack": "LeftRightBack", "No_Back": "No_Back", "BGM": "BGM",
          "PMove_Go": "PMove_Go", "Pyuki_Go": "Pyuki_Go", "T13OPEN_Go": "T13OPEN_Go", "T13OPEN_Go2": "T13OPEN_Go2",
          "Kouryaku_Go": "Kouryaku_Go", "KouryakuPageButton1_Go": "PageBack", "KouryakuPageButton2_Go": "PageForward",
          "Kouryaku_Sp": ["page/0", null, null, null, null, null, null, null, null, null, null, null, null, null,
                          null, null, "page/16"]}}},
        {"name": "ViewCanvas"}, {"name": "LeftRightBack"}, {"name": "No_Back"}, {"name": "BGM"},
        {"name": "PMove_Go"}, {"name": "Pyuki_Go"}, {"name": "T13OPEN_Go"}, {"name": "T13OPEN_Go2"},
        {"name": "Kouryaku_Go", "sprite": "page/0"}, {"name": "PageBack"}, {"name": "PageForward"},
        {"name": "ItemManager", "active": false, "behaviours": {"ItemManager": {}}},
        {"name": "ButtonPassManager", "active": false, "behaviours": {"ButtonPassManager": {}}}]})");
    registerRoomBehaviours(classes_);
    registerItemBehaviours(classes_);
    registerLockBehaviours(classes_);
    useSqliteStore(dir_ / "save");
    world().loadNow("GameScene");
    world().step();
  }
  Rooms& moves() { return *world().find("MoveManager")->behaviour<Rooms>(); }
  PrefStore& prefs() { return *prefs_; }
};

// The usual frame: nothing changed since the last one.
void BM_FrameStepStill(benchmark::State& state) {
  Game game;
  Rooms& m = game.moves();
  m.wallNo = "NIWA1";
  for (auto _ : state) m.update();
}
BENCHMARK(BM_FrameStepStill);

// A frame after the view and a flag changed (a tap or a sequence step): the
// view is looked up again and one saved key changes.
void BM_FrameStepAfterChange(benchmark::State& state) {
  Game game;
  Rooms& m = game.moves();
  const char* views[2] = {"NIWA1", "WALL_FRONT"};
  int i = 0;
  for (auto _ : state) {
    m.wallNo = views[i & 1];
    m.openFlags[13] = i & 1;
    m.update();
    ++i;
  }
}
BENCHMARK(BM_FrameStepAfterChange);

// The same with the end-of-frame commit that makes the changed key durable
// (the store's cost, not the step's).
void BM_FrameStepAfterChangeWithCommit(benchmark::State& state) {
  Game game;
  Rooms& m = game.moves();
  int i = 0;
  for (auto _ : state) {
    m.openFlags[13] = i & 1;
    m.update();
    game.prefs().commit();
    ++i;
  }
}
BENCHMARK(BM_FrameStepAfterChangeWithCommit);

}  // namespace
}  // namespace er
