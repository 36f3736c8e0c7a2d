#pragma once

namespace er {
class ClassRegistry;
// Puzzle locks: Locks, the behaviour "ButtonPassManager".
void registerLockBehaviours(ClassRegistry& registry);
}  // namespace er
