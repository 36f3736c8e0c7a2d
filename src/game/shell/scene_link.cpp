/*
 * Load passes the component's own scene field to the world's load request.
 */
#include "model/scene_link.hpp"

#include "core/world.hpp"

namespace er {
void SceneLink::Load() { world().requestLoad(scene); }
}  // namespace er
