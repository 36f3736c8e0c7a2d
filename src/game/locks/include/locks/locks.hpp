#pragma once

namespace er {
class ClassRegistry;
// Puzzle locks: ButtonPassManager.
void registerLockBehaviours(ClassRegistry& registry);
}  // namespace er
