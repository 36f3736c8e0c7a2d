#pragma once
#include "model/move_manager.hpp"

namespace er {

// A MoveManager integer as a rule table names it: an open flag by its lock
// number, or another integer member (orbTriggered, door). Empty: none.
struct RoomInt {
  int openFlag = 0;                    // 1..25: MoveManager::openFlags[openFlag]
  int MoveManager::*member = nullptr;  // else this member

  static constexpr RoomInt open(int n) { return RoomInt{n, nullptr}; }
  // A member of MoveManager or of the class that derives from it (the rooms'
  // own integers, such as orbTriggered); read on the scene's MoveManager, which is
  // always of that class.
  template <class D>
  static constexpr RoomInt of(int D::*m) {
    return RoomInt{0, static_cast<int MoveManager::*>(m)};
  }

  constexpr explicit operator bool() const { return openFlag != 0 || member != nullptr; }
  // The integer itself; only for a RoomInt that names one.
  int& in(MoveManager& m) const { return openFlag ? m.openFlags[static_cast<std::size_t>(openFlag)] : m.*member; }
  int in(const MoveManager& m) const { return openFlag ? m.openFlags[static_cast<std::size_t>(openFlag)] : m.*member; }
};

}  // namespace er
