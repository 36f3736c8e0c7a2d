#pragma once
#include <vector>

#include "core/behaviour.hpp"

namespace er {

// What the rooms read and write of the locks, the behaviour of the scene
// object "ButtonPassManager" (its whole class is Locks, in the locks'
// library): the lock values that the panels' openers test and clear, the lamp
// states that the rooms' pictures show, and the two answers that clues of the
// rooms are drawn from. Nothing here is saved.
class ButtonPassManager : public Behaviour {
 public:
  static constexpr const char* kClassName = "ButtonPassManager";

  int lockValue = 0;        // "buttonNo": the shared lock value read by the openers
  int secondLockValue = 0;  // "buttonNo2": written only by Osikomi1, read only by AButton_Pass_Open4
  // Lamp states of the lamp panels ("Tentou<n>_In"): 0 off, 1 on.
  std::vector<int> lamps1On = std::vector<int>(6, 0);
  std::vector<int> lamps2On = std::vector<int>(8, 0);
  std::vector<int> lamps3On = std::vector<int>(6, 0);
  std::vector<int> lamps4On = std::vector<int>(6, 0);
  std::vector<int> lamps5On = std::vector<int>(8, 0);
  std::vector<int> lamps6On = std::vector<int>(5, 0);
  // Two clues of the rooms are drawn from these answers: the light shows
  // Button1_Answer as lit frames Light_Sp[b + 1] (button 1 -> frame 2,
  // button 2 -> frame 3), the tree shows Tika2_Answer as Tree_Sp[b]
  // (buttons 1..3 -> frames 1..3).
  std::vector<int> keypad1Answer = std::vector<int>(5, 0);  // press sequence of buttons 1..2 (the light clue)
  std::vector<int> sink2Answer = std::vector<int>(6, 0);    // press sequence of buttons 1..3 (the tree clue)

 protected:
  ButtonPassManager() = default;
};

}  // namespace er
