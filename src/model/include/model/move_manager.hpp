#pragma once
#include <string>

#include "core/behaviour.hpp"

namespace er {

// What other behaviours see of the behaviour on the scene object
// "MoveManager" (the rooms: views, navigation, hotspots and the mechanisms;
// its whole class is Rooms, in the rooms library): the open flags, which the
// locks and the items read as their guards and covers, the house's final
// door, which an item use unlocks, and the current view. They read and write
// these fields directly and call its handlers through the binding table by
// name.
class MoveManager : public Behaviour {
 public:
  static constexpr const char* kClassName = "MoveManager";

  // The open flags: 1 once the lock or mechanism with that number is open.
  // Saved, with kakure_In, every frame.
  int t1open = 0;
  int t2open = 0;
  int t3open = 0;
  int t4open = 0;
  int t5open = 0;
  int t6open = 0;
  int t7open = 0;
  int t8open = 0;
  int t9open = 0;
  int t10open = 0;
  int t11open = 0;
  int t12open = 0;
  int t13open = 0;
  int t14open = 0;
  int t15open = 0;
  int t16open = 0;
  int t17open = 0;
  int t18open = 0;
  int t19open = 0;
  int t20open = 0;
  int t21open = 0;
  int t22open = 0;
  int t23open = 0;
  int t24open = 0;
  int t25open = 0;
  int door = 0;        // 1 once the house's final door is unlocked; not saved
  std::string wallNo;  // the view id of the current view; not saved

  // The open flag with number n (1..25), or null outside that range.
  int* openFlag(int n);

  // The coin puzzle (1..4) whose positions opener `number` (1..23, as in its
  // handler's name) reads, from the openers' table; 0: it reads none.
  static int openerCoinPuzzle(int number);

 protected:
  MoveManager() = default;
};

}  // namespace er
