#include "support/game_world.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/behaviours.hpp"

namespace er::test {

std::filesystem::path gameContentDir() { return ER_CONTENT_DIR; }

GameWorld::GameWorld() : dir_(gameContentDir()), prefs_(makeMemoryPrefStore()) {}

GameWorld::GameWorld(TempContent content)
    : temp_(std::in_place, content.tag), dir_(temp_->path()), prefs_(makeMemoryPrefStore()) {
  std::filesystem::create_directories(dir_ / "scenes");
}

GameWorld::~GameWorld() {
  // The world's objects go before the pictures, clips and store they use.
  world_.reset();
  loader_.reset();
  prefs_.reset();
}

void GameWorld::registerAllBehaviours() { registerGameBehaviours(classes_); }

void GameWorld::mergeContentSettings() { settings_.mergeFile(dir_ / "settings.json"); }

void GameWorld::useSqliteStore(const std::filesystem::path& folder) {
  // The world goes before the store it uses, which ends any reference a test holds to it or its
  // objects. The old store closes before the new one opens, as both may name the same folder.
  world_.reset();
  prefs_.reset();
  prefs_ = openSqlitePrefStore(folder, log_);
}

void GameWorld::writeScene(const std::string& scene, const std::string& file, const std::string& json) {
  if (!temp_) throw std::logic_error("scene files go into a content folder of the world's own, not " + dir_.string());
  temp_->write(std::filesystem::path("scenes") / scene / file, json);
}

Services GameWorld::services(AdNetwork* ads) {
  return Services{*prefs_, audio_, browser_, log_, settings_, assets_, ads};
}

SceneLoader& GameWorld::loader() {
  if (!loader_) loader_ = std::make_unique<SceneLoader>(dir_, classes_, assets_, settings_);
  return *loader_;
}

World& GameWorld::world() {
  if (!world_) world_ = std::make_unique<World>(services(), loader(), classes_);
  return *world_;
}

void GameWorld::run(double seconds) {
  // The end is fixed once, in ticks. Whole frames run until the clock reaches it, so the last may
  // pass it; zero seconds runs none.
  for (Ticks until = world().now() + secondsToTicks(seconds); world().now() < until;) world().step();
}

std::string GameWorld::sounds() {
  std::string out;
  for (auto& p : audio_.drain()) out += (out.empty() ? "" : " ") + p.clip;
  return out.empty() ? "-" : out;
}

void GameWorld::callPublic(Behaviour& b, const std::string& handler) {
  int h = b.classInfo().handler(handler);
  // A failed ASSERT leaves only this function: the handler is not run, but the calling test
  // carries on.
  ASSERT_GE(h, 0) << "no handler " << handler;
  ASSERT_TRUE(b.classInfo().handlers[static_cast<std::size_t>(h)].isPublic) << handler;
  world().callHandler(b, h);
}

ShippedGame::ShippedGame() {
  registerAllBehaviours();
  mergeContentSettings();
  world().loadNow("GameScene");
  world().step();
}

}  // namespace er::test
