#pragma once

namespace er {

class Rooms;
class SceneObject;

// The entry into the bonus area from the end screen (bonus.cpp): after a
// rewarded advert (or at once when none could be loaded) the game scene
// reloads in bonus mode at "OMMAE", with every open flag and item kept.
struct BonusEntry {
  SceneObject* offer = nullptr;    // OmkCheck_Go
  SceneObject* overlay = nullptr;  // OmkFade_Go: covers the screen until the reload

  void ask(Rooms& r);
  void decline(Rooms& r);
  void start(Rooms& r);
};

}  // namespace er
