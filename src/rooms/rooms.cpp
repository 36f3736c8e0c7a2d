/*
 * Adds the MoveManager behaviour to the given registry under its class name.
 */
#include "rooms/rooms.hpp"

#include "platform/behaviour.hpp"
#include "rooms/move_manager.hpp"

namespace er {

void registerRoomBehaviours(ClassRegistry& registry) { registry.add<MoveManager>(MoveManager::kClassName); }

}  // namespace er
