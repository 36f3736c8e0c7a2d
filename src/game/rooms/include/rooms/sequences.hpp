#pragma once
#include <array>
#include <vector>

#include "rooms/step_handles.hpp"

namespace er {

class Rooms;
class SceneObject;
struct Sprite;

// The timed mechanisms of the rooms (sequences.cpp): the light's clue, the
// moving door, the garden's orb and the tree's clue. Chains of scheduled
// steps, each setting one picture and scheduling the next; never cancelled.
struct TimedMechanisms {
  static constexpr StepFamily kLightFamily{"LIGHT%d", 1, 10};
  static constexpr StepFamily kMoveFamily{"MOVE_%d", 1, 5};
  static constexpr StepFamily kTreeFamily{"TREE%d", 0, 11};
  static constexpr std::array<const char*, 3> kOrbStepNames{nullptr, "ORB_1", "ORB_2"};

  SceneObject* light = nullptr;                                              // Light_Go
  std::vector<Sprite*> lightFrames = std::vector<Sprite*>(4, nullptr);       // Light_Sp
  SceneObject* movingDoor = nullptr;                                         // DoorMove_Go
  std::vector<Sprite*> movingDoorFrames = std::vector<Sprite*>(6, nullptr);  // DoorMove_Sp
  SceneObject* tree = nullptr;                                               // Tree_Go
  std::vector<Sprite*> treeFrames = std::vector<Sprite*>(4, nullptr);        // Tree_Sp
  StepHandles<11> lightSteps;                                                // LIGHT1..10
  StepHandles<6> moveSteps;                                                  // MOVE_1..5
  StepHandles<12> treeSteps;                                                 // TREE0..11
  StepHandles<3> orbSteps;                                                   // ORB_1, ORB_2

  void switchLightOn(Rooms& r);
  void lightStep(Rooms& r, int n);  // LIGHT1..10
  void moveDoor(Rooms& r);
  void moveStep(Rooms& r, int n);  // MOVE_1..5
  void setOffOrb(Rooms& r);
  void orbStep(Rooms& r, int n);   // 1: the view turns to the tree; 2: the tree starts
  void treeStep(Rooms& r, int n);  // TREE0..11
};

}  // namespace er
