#include "shell/shell.hpp"

#include "core/behaviour.hpp"
#include "model/fade.hpp"
#include "model/scene_link.hpp"
#include "model/sound_switch.hpp"
#include "model/title_manager.hpp"

namespace er {

void registerShellBehaviours(ClassRegistry& registry) {
  registry.add<TitleManager>(TitleManager::kClassName);
  registry.add<fadein>(fadein::kClassName);
  registry.add<fadeout>(fadeout::kClassName);
  registry.add<SceneLink>(SceneLink::kClassName);
  registry.add<SoundSwitch>(SoundSwitch::kClassName);
}

}  // namespace er
