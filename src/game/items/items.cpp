#include "items/items.hpp"

#include "items/item_manager.hpp"
#include "core/behaviour.hpp"

namespace er {

void registerItemBehaviours(ClassRegistry& registry) { registry.add<ItemManagerBehaviour>(ItemManager::kClassName); }

}  // namespace er
