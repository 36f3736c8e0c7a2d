#pragma once
// The game wired as the binary wires it (the advert network with its layer,
// the save notice over both), on a save in memory: for the benchmarks that
// play it in a real window.
#include <map>
#include <memory>
#include <string>

#include "adsim/ad_network_local.hpp"
#include "app/behaviours.hpp"
#include "audio/audio.hpp"
#include "base/log.hpp"
#include "content/assets.hpp"
#include "content/scene_loader.hpp"
#include "content/settings.hpp"
#include "core/behaviour.hpp"
#include "core/browser.hpp"
#include "core/world.hpp"
#include "save/pref_store.hpp"
#include "shell/save_notice.hpp"
#include "support/game_world.hpp"

namespace er::bench {

// The game's own wiring, as the binary has it, on a store in memory.
struct Game {
  // Members in the order they are made: the world last.
  ClassRegistry classes;
  Settings settings;
  AssetLibrary assets;
  RecordingAudio audio;
  RecordingBrowser browser;
  Log log;
  std::unique_ptr<PrefStore> prefs = makeMemoryPrefStore();
  SceneLoader loader;
  std::unique_ptr<LocalAdNetwork> ads;
  SaveNoticeLayer scenes;
  World world;

  static Settings merged() {
    Settings s;
    s.mergeFile(test::gameContentDir() / "settings.json");
    return s;
  }
  static ClassRegistry& registered(ClassRegistry& c) {
    registerGameBehaviours(c);
    return c;
  }
  Game()
      : settings(merged()),
        loader(test::gameContentDir(), registered(classes), assets, settings),
        ads(std::make_unique<LocalAdNetwork>(LocalAdConfig::fromSettings(settings, log))),
        scenes(ads->scenes(loader)),
        world(Services{*prefs, audio, browser, log, settings, assets, ads.get()}, scenes, classes) {}
  ~Game() { ads->detach(); }

  std::map<std::string, int> save() const {
    std::map<std::string, int> out;
    for (auto& [k, v] : prefs->dump()) out[k] = v;
    return out;
  }
};

}  // namespace er::bench
