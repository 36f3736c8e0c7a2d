// The cost of ItemManager's per-frame step on the SQLite store the game uses:
// ten covers, ten icons, 46 pickup objects, the flag-driven objects, the 90
// key writes, the placing objects and the coin pictures, then the frame's
// commit, when nothing changed and when one key changed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "item_scene.hpp"
#include "items/item_manager.hpp"
#include "items/items.hpp"
#include "platform/assets.hpp"
#include "platform/audio.hpp"
#include "platform/browser.hpp"
#include "platform/log.hpp"
#include "platform/pref_store.hpp"
#include "platform/scene_loader.hpp"
#include "platform/scene_object.hpp"
#include "platform/settings.hpp"
#include "platform/world.hpp"
#include "rooms/rooms.hpp"

namespace er {
namespace {

class Game {
 public:
  Game() {
    dir_ = std::filesystem::temp_directory_path() / "er-items-bench";
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "scenes" / "Items");
    std::ofstream(dir_ / "scenes" / "Items" / "items.json") << test::itemScene().dump();
    registerItemBehaviours(classes_);
    registerRoomBehaviours(classes_);
    prefs_ = openSqlitePrefStore(dir_ / "save", log_);
    loader_ = std::make_unique<SceneLoader>(dir_, classes_, assets_, settings_);
    world_ = std::make_unique<World>(Services{*prefs_, audio_, browser_, log_, settings_, assets_, nullptr}, *loader_,
                                     classes_);
    world_->loadNow("Items");
    world_->step();
    items_ = world_->find("ItemManager")->behaviour<ItemManager>();
    // A game half way through: some items held, some spent, coins in a puzzle.
    items_->haveItem1 = items_->haveItem2 = items_->haveItem4 = items_->haveItem5 = items_->haveItem11 = 1;
    items_->tama_In = items_->tama3_In = items_->fire_In = 1;
    items_->Coin_In = {2, 0, 1};
    world_->step();
  }
  ~Game() {
    world_.reset();
    loader_.reset();
    prefs_.reset();
    std::filesystem::remove_all(dir_);
  }
  ItemManager& items() { return *items_; }
  PrefStore& prefs() { return *prefs_; }

 private:
  std::filesystem::path dir_;
  ClassRegistry classes_;
  AssetLibrary assets_;
  Settings settings_;
  RecordingAudio audio_;
  RecordingBrowser browser_;
  Log log_;
  std::unique_ptr<PrefStore> prefs_;
  std::unique_ptr<SceneLoader> loader_;
  std::unique_ptr<World> world_;
  ItemManager* items_ = nullptr;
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
    game.items().tama20_In ^= 1;
    game.items().update();
    game.prefs().commit();
  }
}
BENCHMARK(BM_ItemStepAndCommit_OneKeyChanged);

}  // namespace
}  // namespace er
