#include "locks/locks.hpp"

#include "platform/behaviour.hpp"

namespace er {

void registerLockBehaviours(ClassRegistry& /*registry*/) {}

}  // namespace er
