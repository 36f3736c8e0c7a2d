/*
 * Makes ItemManager known to the class registry under its kClassName.
 */
#include "items/items.hpp"

#include "items/item_manager.hpp"
#include "platform/behaviour.hpp"

namespace er {

void registerItemBehaviours(ClassRegistry& registry) { registry.add<ItemManager>(ItemManager::kClassName); }

}  // namespace er
