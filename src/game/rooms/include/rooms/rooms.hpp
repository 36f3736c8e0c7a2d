#pragma once

namespace er {
class ClassRegistry;
// Room views, navigation and mechanisms: MoveManager.
void registerRoomBehaviours(ClassRegistry& registry);
}  // namespace er
