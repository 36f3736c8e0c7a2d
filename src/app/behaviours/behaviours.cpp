/*
 * Fills one class registry with the behaviours of five modules by handing it to each module's own
 * registration function in turn.
 */
#include "app/behaviours.hpp"

#include "ads/ads.hpp"
#include "items/items.hpp"
#include "locks/locks.hpp"
#include "rooms/rooms.hpp"
#include "shell/shell.hpp"

namespace er {

void registerGameBehaviours(ClassRegistry& registry) {
  registerShellBehaviours(registry);
  registerRoomBehaviours(registry);
  registerItemBehaviours(registry);
  registerLockBehaviours(registry);
  registerAdBehaviours(registry);
}

}  // namespace er
