#pragma once
// What a scene load throws, for tests of bad scene data.
#include <stdexcept>
#include <string>

#include "core/world.hpp"

namespace er::test {

// The error loading `scene` throws; empty when it loads.
inline std::string loadError(World& world, const std::string& scene) {
  try {
    world.loadNow(scene);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return {};
}

}  // namespace er::test
