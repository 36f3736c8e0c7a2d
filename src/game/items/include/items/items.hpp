#pragma once

namespace er {
class ClassRegistry;
// Items: ItemManager.
void registerItemBehaviours(ClassRegistry& registry);
}  // namespace er
