#pragma once
#include <array>

namespace er {

class Rooms;
class SceneObject;

// The hidden shortcut (shortcut.cpp): four hidden controls, each tapped
// `tapsPerControl` times in turn, then control 4 once more. While the first
// item has not been picked up and the first lock is still closed, a panel
// offers to open the first room's exit, give the item of the house's final
// door and free hints and bonus.
struct Shortcut {
  SceneObject* offer = nullptr;  // Short_Go
  std::array<int, 4> taps{};     // Short_In1..4; not saved
  // Taps on each control before the next one counts (a setting of the
  // scene; below 1 the shortcut is never offered).
  int tapsPerControl = 5;  // ShortTapCount

  void tap(Rooms& r, int control);  // control 0..3
  void offerIfComplete(Rooms& r);
  void accept(Rooms& r);
  void dismiss();
};

}  // namespace er
