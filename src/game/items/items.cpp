#include "items/items.hpp"

#include "core/behaviour.hpp"
#include "items/item_manager.hpp"

namespace er {

void registerItemBehaviours(ClassRegistry& registry) { registry.add<ItemManagerBehaviour>(ItemManager::kClassName); }

}  // namespace er
