#include "shell/scene_link.hpp"

#include "core/world.hpp"

namespace er {
void SceneLink::load() { world().requestLoad(sceneName); }
}  // namespace er
