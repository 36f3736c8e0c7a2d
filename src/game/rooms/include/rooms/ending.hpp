#pragma once
#include <array>

#include "rooms/step_handles.hpp"

namespace er {

class Rooms;
class SceneObject;

// The final doors and the ending (ending.cpp): the right item selected
// unlocks a door, any later tap opens it and plays the ending: the screen
// darkens, the clear picture (the bonus area's own in bonus mode) brightens
// in, the congratulation follows and then the end screen with its buttons
// (back to the title, the review page, the bonus). Nothing is hidden again.
struct Ending {
  static constexpr std::array<const char*, 3> kStepNames{"CLEAR_Display", "congratulation", "OPENURL"};

  SceneObject* darkening = nullptr;          // Clear_fadeout
  SceneObject* brightening = nullptr;        // Clear_fadein
  SceneObject* clearPicture = nullptr;       // Title_Clear
  SceneObject* bonusClearPicture = nullptr;  // Title_Clear2: in Title_Clear's place in bonus mode
  SceneObject* endScreen = nullptr;          // OPENURL_Gamen
  SceneObject* bonusEndScreen = nullptr;     // OPENURL_Gamen2
  SceneObject* congratulation = nullptr;     // Congratulation
  StepHandles<3> steps;                      // CLEAR_Display, congratulation, OPENURL

  void tapFinalDoor(Rooms& r, int which);  // 0: the house, 1: the bonus area
  void start(Rooms& r);
  void showClearPicture(Rooms& r);
  void showCongratulation(Rooms& r);
  void showEndScreen(Rooms& r);
  static void backToTitle(Rooms& r);
  static void openReviewPage(Rooms& r);
};

}  // namespace er
