#pragma once
#include <array>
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
  // Saved, with the rooms' orbTriggered ("kakure_In"), every frame.
  // openFlags[n] is the flag of lock n (1..25; the data's "t<n>open"), entry 0 unused.
  std::array<int, 26> openFlags{};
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
