#include "rooms/rooms.hpp"

#include "platform/behaviour.hpp"

namespace er {

void registerRoomBehaviours(ClassRegistry& /*registry*/) {}

}  // namespace er
