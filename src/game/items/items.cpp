/*
 * Makes ItemManager known to the class registry under its own class name.
 */
#include "items/items.hpp"

#include "model/item_manager.hpp"
#include "core/behaviour.hpp"

namespace er {

void registerItemBehaviours(ClassRegistry& registry) { registry.add<ItemManager>(ItemManager::kClassName); }

}  // namespace er
