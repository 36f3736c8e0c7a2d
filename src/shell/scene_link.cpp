/*
 * Passes its `scene` to the world as a load request.
 */
#include "shell/scene_link.hpp"

#include "platform/world.hpp"

namespace er {
void SceneLink::Load() { world().requestLoad(scene); }
}  // namespace er
