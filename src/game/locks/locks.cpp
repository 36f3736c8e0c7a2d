#include "locks/locks.hpp"

#include "core/behaviour.hpp"
#include "model/button_pass_manager.hpp"

namespace er {

void registerLockBehaviours(ClassRegistry& registry) { registry.add<ButtonPassManager>(ButtonPassManager::kClassName); }

}  // namespace er
