#pragma once

namespace er {
class ClassRegistry;

// Every behaviour class of the game: shell, rooms, items, locks, adverts.
void registerGameBehaviours(ClassRegistry& registry);
}  // namespace er
