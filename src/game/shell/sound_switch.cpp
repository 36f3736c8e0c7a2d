#include "model/sound_switch.hpp"

#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "model/save_keys.hpp"

namespace er {

void SoundSwitch::start() {
  PrefStore& prefs = world().services().prefs;
  key_ = prefs.key(save::kSoundEffectsOff);
  Off_In = prefs.get(key_, 0) == 1 ? 1 : 0;
  apply();
}

void SoundSwitch::update() {
  // Only a change is written: with the effects on and nothing stored, the
  // store stays as it is (a new game's store holds its one key).
  PrefStore& prefs = world().services().prefs;
  if (prefs.get(key_, 0) != Off_In) prefs.set(key_, Off_In);
}

void SoundSwitch::Toggle() {
  Off_In = Off_In == 1 ? 0 : 1;
  apply();
  update();
}

void SoundSwitch::apply() {
  world().setEffectsMuted(Off_In == 1);
  if (On_Go) On_Go->setActive(Off_In == 0);
  if (Off_Go) Off_Go->setActive(Off_In == 1);
}

}  // namespace er
