#pragma once
#include <memory>

namespace er {
class AdNetwork;
class ClassRegistry;
class Console;
class Log;
class SceneSource;
class Settings;
class World;

// Adverts and the review hook.
void registerAdBehaviours(ClassRegistry& registry);

// The advert network of this build, configured by the "ads.*" settings: the
// local network, which needs no network access.
std::unique_ptr<AdNetwork> makeAdNetwork(const Settings& settings, Log& log);
// The scenes the world should load: `scenes` with the network's own layer on
// top of each (the banner strip and the full-screen adverts), or `scenes`
// itself when there is no network. The network owns the wrapper.
SceneSource& adScenes(AdNetwork* network, SceneSource& scenes);
// Connects the network to the running world (its events reach the main thread
// through the world; headless runs count load delays in game time, and so
// does a build without threads, which has no worker) and stops it again
// before the world goes.
void attachAdNetwork(AdNetwork* network, World& world, bool headless);
void detachAdNetwork(AdNetwork* network);
// Adds the console commands that drive the network in headless runs.
void extendConsoleWithAds(Console& console, World& world);
}  // namespace er
