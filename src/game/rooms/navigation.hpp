#pragma once
#include <array>
#include <string_view>

#include "model/room_int.hpp"
#include "rooms/move_manager.hpp"

namespace er::rooms {

// The wall one turn from `id` (+1 right, -1 left), or "" when `id` is on no ring.
std::string_view turnedWall(std::string_view id, int direction);

// Going back: the parent of every named view. Most rows lead to a fixed
// parent; "CANDLE" depends on whether the sliding doors are open; from the
// two upstairs landings back is a fade down the stairs, with the view id left
// for the fade to change.
struct BackRule {
  enum class Kind { Parent, ByFlag, Fade };
  Kind kind = Kind::Parent;
  std::string_view to;                     // Parent; ByFlag: when the flag is 1
  std::string_view toElse;                 // ByFlag: otherwise
  RoomInt flag;                            // ByFlag
  Clip* Rooms::*sound = nullptr;           // Fade: played once
  std::array<std::string_view, 9> from{};  // the views this rule covers ("" ends the list)
};

// The wall rings (kWallRings) and the back rules (kBackRules), written by
// tools/content from the view descriptions.
#include "generated/back_rules.inc"

// The rule that covers `id`, or null (walls, grid cells, unknown ids).
const BackRule* findBackRule(std::string_view id);

// The number of view ids the back rules cover.
std::size_t backRuleViewCount();

}  // namespace er::rooms
