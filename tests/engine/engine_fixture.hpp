/*
 * The constructor makes an empty folder for the running test, and a derived fixture then registers
 * its classes and writes its scenes. The first call of world() builds the loader and the world on
 * the fixture's own store, recorders and log, so a test can inspect those members after the world
 * has used them. Destruction drops the world, then the loader, then the folder.
 */
#pragma once
// A small world for engine tests: scenes written as JSON into a temporary
// content folder, a memory store and recording audio.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/assets.hpp"
#include "platform/audio.hpp"
#include "platform/behaviour.hpp"
#include "platform/browser.hpp"
#include "platform/log.hpp"
#include "platform/pref_store.hpp"
#include "platform/scene_loader.hpp"
#include "platform/settings.hpp"
#include "platform/world.hpp"

namespace er::test {

class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture() {
    dir_ = std::filesystem::temp_directory_path() /
           ("er-engine-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The same seed and test name give the same path, so files left by an earlier run are cleared
    // first.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "scenes");
    prefs_ = makeMemoryPrefStore();
  }
  ~EngineFixture() override {
    // The world was handed *loader_, so it goes before the loader.
    world_.reset();
    loader_.reset();
    std::filesystem::remove_all(dir_);
  }

  void writeScene(const std::string& scene, const std::string& file, const std::string& json) {
    std::filesystem::create_directories(dir_ / "scenes" / scene);
    std::ofstream(dir_ / "scenes" / scene / file) << json;
  }

  World& world() {
    if (!world_) {
      loader_ = std::make_unique<SceneLoader>(dir_, classes_, assets_, settings_);
      world_ = std::make_unique<World>(Services{*prefs_, audio_, browser_, log_, settings_, assets_, nullptr}, *loader_,
                                       classes_);
    }
    return *world_;
  }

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
};

}  // namespace er::test
