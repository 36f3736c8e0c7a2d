#pragma once

namespace er {
class ClassRegistry;
// Registers the title screen's behaviours and the fade ramps.
void registerShellBehaviours(ClassRegistry& registry);
}  // namespace er
