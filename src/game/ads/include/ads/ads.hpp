#pragma once

namespace er {
class ClassRegistry;

// Adverts and the review hook.
void registerAdBehaviours(ClassRegistry& registry);
}  // namespace er
