#include "rooms/rooms.hpp"

#include "core/behaviour.hpp"
#include "rooms/move_manager.hpp"

namespace er {

void registerRoomBehaviours(ClassRegistry& registry) { registry.add<Rooms>(MoveManager::kClassName); }

}  // namespace er
