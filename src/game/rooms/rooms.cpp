/*
 * Registers MoveManager with the class registry under its kClassName.
 */
#include "rooms/rooms.hpp"

#include "core/behaviour.hpp"
#include "model/move_manager.hpp"

namespace er {

void registerRoomBehaviours(ClassRegistry& registry) { registry.add<MoveManager>(MoveManager::kClassName); }

}  // namespace er
