#pragma once
#include <array>
#include <vector>

#include "model/button_pass_manager.hpp"
#include "model/item_manager.hpp"
#include "model/room_int.hpp"
#include "navigation.hpp"

namespace er::rooms {

// What shows one overlay of the pictures (MoveManager.Shown_Go[i]): an open
// flag or another MoveManager integer, an ItemManager progress flag, or entry
// `index` of a ButtonPassManager array (a lamp of a lamp panel, seen from the
// room). The overlay is shown exactly while that integer is 1.
struct ShownWhen {
  RoomInt room;
  int ItemManager::*item = nullptr;
  std::vector<int> ButtonPassManager::*lamps = nullptr;
  int index = 0;
};

#include "generated/shown_rows.inc"

}  // namespace er::rooms
