// The cost of ItemManager's per-frame step on the SQLite store the game uses:
// ten covers, ten icons, 46 pickup objects, the flag-driven objects, the 90
// key writes, the placing objects and the coin pictures, then the frame's
// commit, when nothing changed and when one key changed.
#include <benchmark/benchmark.h>

#include "core/scene_object.hpp"
#include "item_scene.hpp"
#include "items/item_manager.hpp"
#include "items/items.hpp"
#include "rooms/rooms.hpp"
#include "support/game_world.hpp"

namespace er {
namespace {

class Game : test::GameWorld {
 public:
  Game() : GameWorld(test::TempContent{"items-bench"}) {
    writeScene("Items", "items.json", test::itemScene().dump());
    registerItemBehaviours(classes_);
    registerRoomBehaviours(classes_);
    useSqliteStore(dir_ / "save");
    world().loadNow("Items");
    world().step();
    items_ = world().find("ItemManager")->behaviour<ItemManagerBehaviour>();
    // A game half way through: some items held, some spent, coins in a puzzle.
    items_->pickedUp[1] = items_->pickedUp[2] = items_->pickedUp[4] = items_->pickedUp[5] = items_->pickedUp[11] = 1;
    items_->lampItem1In = items_->items4And5Combined = items_->fireLit = 1;
    items_->coinPositions1 = {2, 0, 1};
    world().step();
  }
  ItemManagerBehaviour& items() { return *items_; }
  PrefStore& prefs() { return *prefs_; }

 private:
  ItemManagerBehaviour* items_ = nullptr;
};

// The step alone: redraw and 90 writes into the store's memory.
void BM_ItemStep(benchmark::State& state) {
  Game game;
  for (auto _ : state) game.items().update();
}
BENCHMARK(BM_ItemStep);

// The step and the frame's commit to the file, nothing changed.
void BM_ItemStepAndCommit_NothingChanged(benchmark::State& state) {
  Game game;
  for (auto _ : state) {
    game.items().update();
    game.prefs().commit();
  }
}
BENCHMARK(BM_ItemStepAndCommit_NothingChanged);

// The step and the commit with one key changed every frame.
void BM_ItemStepAndCommit_OneKeyChanged(benchmark::State& state) {
  Game game;
  for (auto _ : state) {
    game.items().spareFlag20 ^= 1;
    game.items().update();
    game.prefs().commit();
  }
}
BENCHMARK(BM_ItemStepAndCommit_OneKeyChanged);

}  // namespace
}  // namespace er
