#include "items/items.hpp"

#include "platform/behaviour.hpp"

namespace er {

void registerItemBehaviours(ClassRegistry& /*registry*/) {}

}  // namespace er
