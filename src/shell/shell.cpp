/*
 * Fills a class registry with four behaviours, each under its own `kClassName`, the key a scene's
 * JSON uses for them.
 */
#include "shell/shell.hpp"

#include "platform/behaviour.hpp"
#include "shell/fade.hpp"
#include "shell/scene_link.hpp"
#include "shell/title_manager.hpp"

namespace er {

void registerShellBehaviours(ClassRegistry& registry) {
  registry.add<TitleManager>(TitleManager::kClassName);
  registry.add<fadein>(fadein::kClassName);
  registry.add<fadeout>(fadeout::kClassName);
  registry.add<SceneLink>(SceneLink::kClassName);
}

}  // namespace er
