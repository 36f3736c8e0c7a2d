#pragma once
#include <memory>

namespace er {
class AdNetwork;
class ClassRegistry;
class Console;
class Log;
class Settings;
class World;

// Adverts and the review hook.
void registerAdBehaviours(ClassRegistry& registry);

// The advert network of this build, configured by the settings (null: none).
std::unique_ptr<AdNetwork> makeAdNetwork(const Settings& settings, Log& log);
// Connects the network to the running world (its events reach the main thread
// through the world) and stops it again before the world goes.
void attachAdNetwork(AdNetwork* network, World& world, bool headless);
void detachAdNetwork(AdNetwork* network);
// Adds the console commands that drive the network in headless runs.
void extendConsoleWithAds(Console& console, World& world);
}  // namespace er
