// The timed mechanisms of the rooms: chains of scheduled steps, each setting
// one picture and scheduling the next. Chains are never cancelled; one started
// twice runs twice, interleaved, and the last step to run sets the picture.
//
// The light and the tree are clues: their lit frames spell the answers of the
// two locks they belong to, read from those locks' own answers at the moment
// each step shows its frame, so a clue and its lock always agree.
#include "rooms/sequences.hpp"

#include <array>

#include "core/scene_object.hpp"
#include "mechanisms.hpp"
#include "model/button_pass_manager.hpp"
#include "model/item_manager.hpp"
#include "rooms/move_manager.hpp"

namespace er {

namespace {

using mechanisms::answerAt;

// Light: lightFrames 0 dark, 1 switched on, 2 and 3 the two lit frames, one
// for each button of the light lock; ten steps after the switch.
constexpr double kLightSwitch = 0.2;
constexpr double kLightStep = 1.0;
constexpr int kLightSteps = TimedMechanisms::kLightFamily.last;
constexpr int kLightDark = 0;
constexpr int kLightOn = 1;
constexpr int kLightButtons = 2;
constexpr int kLightFirstLit = 2;  // frame of button 1

// Moving door: movingDoorFrames 1..5 after the resting picture 0.
constexpr double kMoveFirst = 0.18;
constexpr double kMoveStep = 0.2;
constexpr int kMoveSteps = TimedMechanisms::kMoveFamily.last;

// Orb: the view turns to the tree after 1 s, the tree starts 1.5 s later.
constexpr double kOrbToGarden = 1.0;
constexpr double kOrbToTree = 1.5;

// Tree: treeFrames 0 dark, 1..3 one lit frame per button of the last lock;
// twelve steps a second apart, then a long dark pause marks the start.
constexpr double kTreeStep = 1.0;
constexpr double kTreePause = 2.5;
constexpr int kTreeLastStep = TimedMechanisms::kTreeFamily.last;
constexpr int kTreeDark = 0;
constexpr int kTreeButtons = 3;

// The lit frame for button `button` counted from 1, or -1 (nothing shown)
// for a value that is no button of the lock.
constexpr int litFrame(int button, int buttons, int firstFrame) {
  return button >= 1 && button <= buttons ? firstFrame + button - 1 : -1;
}

}  // namespace

void TimedMechanisms::switchLightOn(Rooms& r) {
  const ItemManager* items = r.items();
  if (!items || items->lampItem1In != 1 || items->lampItem2In != 1) return;
  r.backBlocked = 1;
  setFrame(light, lightFrames, kLightOn);
  r.playOnce(r.press);
  r.after(r.handles(lightSteps, kLightFamily)[1], kLightSwitch);
}

void TimedMechanisms::lightStep(Rooms& r, int n) {
  if (n < 1 || n > kLightSteps) return;
  if (n == kLightSteps) {
    setFrame(light, lightFrames, kLightDark);
    r.backBlocked = 0;
    return;
  }
  if (n % 2 == 1) {
    // LIGHT1, 3, 5, 7, 9 spell the five presses of the light lock.
    const ButtonPassManager* locks = r.locks();
    int button = locks ? answerAt(locks->keypad1Answer, (n - 1) / 2) : 0;
    setFrame(light, lightFrames, litFrame(button, kLightButtons, kLightFirstLit));
  } else {
    setFrame(light, lightFrames, kLightDark);
  }
  r.after(r.handles(lightSteps, kLightFamily)[static_cast<std::size_t>(n + 1)], kLightStep);
}

void TimedMechanisms::moveDoor(Rooms& r) {
  r.playOnce(r.open);
  r.after(r.handles(moveSteps, kMoveFamily)[1], kMoveFirst);
}

void TimedMechanisms::moveStep(Rooms& r, int n) {
  if (n < 1 || n > kMoveSteps) return;
  if (n == 1) r.Display();  // the view stays; the canvas is placed again
  setFrame(movingDoor, movingDoorFrames, n);
  if (n < kMoveSteps) r.after(r.handles(moveSteps, kMoveFamily)[static_cast<std::size_t>(n + 1)], kMoveStep);
  if (n == 1) r.playOnce(r.creak);
}

void TimedMechanisms::setOffOrb(Rooms& r) {
  const ItemManager* items = r.items();
  if (!items || !ItemManager::bothPiecesIn(items->panelHolder1)) return;
  r.orbTriggered = 1;
  r.backBlocked = 1;
  r.after(r.handles(orbSteps, kOrbStepNames)[1], kOrbToGarden);
}

void TimedMechanisms::orbStep(Rooms& r, int n) {
  if (n == 1) {
    r.wallNo = "NIWA2";  // the garden with the tree, whatever view is shown now
    r.Display();
    r.after(r.handles(orbSteps, kOrbStepNames)[2], kOrbToTree);
  } else if (n == 2) {
    r.backBlocked = 0;
    treeStep(r, 0);
  }
}

void TimedMechanisms::treeStep(Rooms& r, int n) {
  if (n < 0 || n > kTreeLastStep) return;
  if (n % 2 == 0) {
    // TREE0, 2, 4, 6, 8, 10 spell the six presses of the house's last lock.
    const ButtonPassManager* locks = r.locks();
    int button = locks ? answerAt(locks->sink2Answer, n / 2) : 0;
    setFrame(tree, treeFrames, litFrame(button, kTreeButtons, 1));
  } else {
    setFrame(tree, treeFrames, kTreeDark);
  }
  const auto& steps = r.handles(treeSteps, kTreeFamily);
  if (n < kTreeLastStep)
    r.after(steps[static_cast<std::size_t>(n + 1)], kTreeStep);
  else
    r.after(steps[0], kTreePause);
}

}  // namespace er
