#include "shell/shell.hpp"

#include "core/behaviour.hpp"
#include "shell/fade.hpp"
#include "shell/scene_link.hpp"
#include "shell/sound_switch.hpp"
#include "shell/title_manager.hpp"

namespace er {

void registerShellBehaviours(ClassRegistry& registry) {
  registry.add<TitleManager>(TitleManager::kClassName);
  registry.add<FadeIn>(FadeIn::kClassName);
  registry.add<FadeOut>(FadeOut::kClassName);
  registry.add<SceneLink>(SceneLink::kClassName);
  registry.add<SoundSwitch>(SoundSwitch::kClassName);
}

}  // namespace er
