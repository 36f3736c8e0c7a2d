#pragma once
#include "model/move_manager.hpp"

namespace er {

// A MoveManager integer as a rule table names it: an open flag by its lock
// number, or another integer member (kakure_In, door). Empty: none.
struct RoomInt {
  int openFlag = 0;                     // 1..25: MoveManager::openFlags[openFlag]
  int MoveManager::* member = nullptr;  // else this member

  static constexpr RoomInt open(int n) { return RoomInt{n, nullptr}; }
  static constexpr RoomInt of(int MoveManager::* m) { return RoomInt{0, m}; }

  constexpr explicit operator bool() const { return openFlag != 0 || member != nullptr; }
  // The integer itself; only for a RoomInt that names one.
  int& in(MoveManager& m) const { return openFlag ? m.openFlags[static_cast<std::size_t>(openFlag)] : m.*member; }
  int in(const MoveManager& m) const { return openFlag ? m.openFlags[static_cast<std::size_t>(openFlag)] : m.*member; }
};

}  // namespace er
