#pragma once
#include <array>
#include <vector>

#include "rooms/step_handles.hpp"

namespace er {

class Rooms;
class SceneObject;
struct Sprite;

// The two fade sequences (fades.cpp): an overlay darkens over 13 frames and
// brightens again, one frame every 0.02 s. At the darkest frame the passage
// fade takes the player to another area by changing the view id; the other
// only redraws the view. Either keeps the back control covered while it runs.
struct Fades {
  enum Track { kPassage = 0, kRedraw = 1 };
  // The steps of each track: frames 0, 1, ..., 13, 12, ..., 1, 0.
  static constexpr std::array<StepFamily, 2> kStepFamilies{{{"FADE_%d", 1, 26}, {"FADE2_%d", 1, 26}}};
  SceneObject* passageOverlay = nullptr;                                   // Fade_Go
  SceneObject* redrawOverlay = nullptr;                                    // Fade2_Go
  std::vector<Sprite*> passageFrames = std::vector<Sprite*>(14, nullptr);  // Fade_Sp
  std::vector<Sprite*> redrawFrames = std::vector<Sprite*>(14, nullptr);   // Fade2_Sp
  int running = 0;                                                         // NoBack2_In: 1 while a fade runs
  std::array<StepHandles<27>, 2> steps;                                    // FADE_1..26, FADE2_1..26

  void start(Rooms& r, Track track);
  void step(Rooms& r, Track track, int n);  // n = 1..26

 private:
  const std::array<int, 27>& stepHandles(Rooms& r, Track track);
};

}  // namespace er
