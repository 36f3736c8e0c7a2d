// The timed mechanisms of the rooms: chains of scheduled steps, each setting
// one picture and scheduling the next. Chains are never cancelled; one started
// twice runs twice, interleaved, and the last step to run sets the picture.
//
// The light and the tree are clues: their lit frames spell the answers of the
// two locks they belong to, read from those locks' own answers at the moment
// each step shows its frame, so a clue and its lock always agree.
#include "model/item_manager.hpp"
#include "model/button_pass_manager.hpp"
#include "mechanisms.hpp"
#include "model/move_manager.hpp"

namespace er {

namespace {

using mechanisms::answerAt;

// Light: Light_Sp 0 dark, 1 switched on, 2 and 3 the two lit frames, one
// for each button of the light lock; ten steps after the switch.
constexpr double kLightSwitch = 0.2;
constexpr double kLightStep = 1.0;
constexpr int kLightSteps = 10;
constexpr int kLightDark = 0;
constexpr int kLightOn = 1;
constexpr int kLightButtons = 2;
constexpr int kLightFirstLit = 2;  // frame of button 1

// Moving door: DoorMove_Sp 1..5 after the resting picture 0.
constexpr double kMoveFirst = 0.18;
constexpr double kMoveStep = 0.2;
constexpr int kMoveSteps = 5;

// Orb: the view turns to the tree after 1 s, the tree starts 1.5 s later.
constexpr double kOrbToGarden = 1.0;
constexpr double kOrbToTree = 1.5;

// Tree: Tree_Sp 0 dark, 1..3 one lit frame per button of the last lock;
// twelve steps a second apart, then a long dark pause marks the start.
constexpr double kTreeStep = 1.0;
constexpr double kTreePause = 2.5;
constexpr int kTreeLastStep = 11;
constexpr int kTreeDark = 0;
constexpr int kTreeButtons = 3;

// The lit frame for button `button` counted from 1, or -1 (nothing shown)
// for a value that is no button of the lock.
constexpr int litFrame(int button, int buttons, int firstFrame) {
  return button >= 1 && button <= buttons ? firstFrame + button - 1 : -1;
}

}  // namespace

void MoveManager::AALight_ON() {
  if (!items_ || items_->lampItem1In != 1 || items_->lampItem2In != 1) return;
  NoBack_In = 1;
  setFrame(Light_Go, Light_Sp, kLightOn);
  playOnce(push1);
  after(mech().light[1], kLightSwitch);
}

void MoveManager::lightStep(int n) {
  if (n < 1 || n > kLightSteps) return;
  if (n == kLightSteps) {
    setFrame(Light_Go, Light_Sp, kLightDark);
    NoBack_In = 0;
    return;
  }
  if (n % 2 == 1) {
    // LIGHT1, 3, 5, 7, 9 spell the five presses of the light lock.
    int button = locks_ ? answerAt(locks_->keypad1Answer, (n - 1) / 2) : 0;
    setFrame(Light_Go, Light_Sp, litFrame(button, kLightButtons, kLightFirstLit));
  } else {
    setFrame(Light_Go, Light_Sp, kLightDark);
  }
  after(mech().light[static_cast<std::size_t>(n + 1)], kLightStep);
}

void MoveManager::AButton_Move() {
  playOnce(open);
  after(mech().move[1], kMoveFirst);
}

void MoveManager::moveStep(int n) {
  if (n < 1 || n > kMoveSteps) return;
  if (n == 1) Display();  // the view stays; the canvas is placed again
  setFrame(DoorMove_Go, DoorMove_Sp, n);
  if (n < kMoveSteps) after(mech().move[static_cast<std::size_t>(n + 1)], kMoveStep);
  if (n == 1) playOnce(Gi_Oto);
}

void MoveManager::AAAAOrb() {
  if (!items_ || !ItemManager::bothPiecesIn(items_->Panel1_In)) return;
  kakure_In = 1;
  NoBack_In = 1;
  after(mech().orb1, kOrbToGarden);
}

void MoveManager::ORB_1() {
  wallNo = "NIWA2";  // the garden with the tree, whatever view is shown now
  Display();
  after(mech().orb2, kOrbToTree);
}

void MoveManager::ORB_2() {
  NoBack_In = 0;
  treeStep(0);
}

void MoveManager::treeStep(int n) {
  if (n < 0 || n > kTreeLastStep) return;
  if (n % 2 == 0) {
    // TREE0, 2, 4, 6, 8, 10 spell the six presses of the house's last lock.
    int button = locks_ ? answerAt(locks_->sink2Answer, n / 2) : 0;
    setFrame(Tree_Go, Tree_Sp, litFrame(button, kTreeButtons, 1));
  } else {
    setFrame(Tree_Go, Tree_Sp, kTreeDark);
  }
  if (n < kTreeLastStep) after(mech().tree[static_cast<std::size_t>(n + 1)], kTreeStep);
  else after(mech().tree[0], kTreePause);
}

}  // namespace er
