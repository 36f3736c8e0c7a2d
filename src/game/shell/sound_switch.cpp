#include "shell/sound_switch.hpp"

#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "model/save_keys.hpp"

namespace er {

void SoundSwitch::start() {
  PrefStore& prefs = world().services().prefs;
  storedKey_ = prefs.key(save::kSoundEffectsOff);
  effectsOff = prefs.get(storedKey_, 0) == 1 ? 1 : 0;
  apply();
}

void SoundSwitch::update() {
  // Only a change is written: with the effects on and nothing stored, the
  // store stays as it is (a new game's store holds its one key).
  PrefStore& prefs = world().services().prefs;
  if (prefs.get(storedKey_, 0) != effectsOff) prefs.set(storedKey_, effectsOff);
}

void SoundSwitch::toggle() {
  effectsOff = effectsOff == 1 ? 0 : 1;
  apply();
  update();
}

void SoundSwitch::apply() {
  world().setEffectsMuted(effectsOff == 1);
  if (onPicture) onPicture->setActive(effectsOff == 0);
  if (offPicture) offPicture->setActive(effectsOff == 1);
}

}  // namespace er
