#pragma once
#include <array>

#include "model/item_manager.hpp"
#include "model/move_manager.hpp"

namespace er::rooms {

// What shows one overlay of the pictures (MoveManager.Shown_Go[i]): an open
// flag or another MoveManager integer, or an ItemManager progress flag. The
// overlay is shown exactly while that integer is 1.
struct ShownWhen {
  int MoveManager::* room = nullptr;
  int ItemManager::* item = nullptr;
};

#include "shown_rows.inc"

}  // namespace er::rooms
