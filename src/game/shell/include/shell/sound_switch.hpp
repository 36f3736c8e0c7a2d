#pragma once
#include "core/behaviour.hpp"
#include "save/pref_store.hpp"

namespace er {

class SceneObject;

// The sound-effects switch, on the title and in the in-game menu beside the
// music switch: `Toggle` turns the sound effects (every clip played once) off
// or on again; the music plays on either way. The choice is the player's and
// outlives the game: it is kept in the store under "SOUND_EFFECTS_OFF" (1 =
// off), read at scene start, and written back whenever the store lost it (a
// new game erases the store; the choice stays). The switch has two pictures,
// one shown at a time.
class SoundSwitch : public Behaviour {
 public:
  static constexpr const char* kClassName = "SoundSwitch";
  SceneObject* onPicture = nullptr;
  SceneObject* offPicture = nullptr;
  int effectsOff = 0;  // 1 while the sound effects are off

  void start() override;
  void update() override;
  void toggle();

  static void bind(ClassBuilder<SoundSwitch>& b) {
    b.field("On_Go", &SoundSwitch::onPicture)
        .field("Off_Go", &SoundSwitch::offPicture)
        .state("Off_In", &SoundSwitch::effectsOff)
        .handler("Toggle", &SoundSwitch::toggle);
  }

 private:
  void apply();
  PrefKey storedKey_;
};

}  // namespace er
