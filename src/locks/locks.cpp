/*
 * Adds the lock behaviour, ButtonPassManager, to the class registry under its kClassName.
 */
#include "locks/locks.hpp"

#include "locks/button_pass_manager.hpp"
#include "platform/behaviour.hpp"

namespace er {

void registerLockBehaviours(ClassRegistry& registry) {
  registry.add<ButtonPassManager>(ButtonPassManager::kClassName);
}

}  // namespace er
