#include "locks/locks.hpp"

#include "core/behaviour.hpp"
#include "locks/button_pass_manager.hpp"

namespace er {

void registerLockBehaviours(ClassRegistry& registry) { registry.add<Locks>(ButtonPassManager::kClassName); }

}  // namespace er
