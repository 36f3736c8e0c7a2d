#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "base/geometry.hpp"

namespace er::rooms {

// Every picture the player can look at is a view, named by a view id. The
// pictures lie on one sheet, the view canvas, in a grid of 21 columns and 9
// rows; showing a view moves the canvas so that the view's cell lies in the
// view window.
inline constexpr int kColumns = 21;
inline constexpr int kRows = 9;
inline constexpr std::size_t kViewCount = 188;

#include "generated/view_grid.inc"

// The canvas position that brings cell (column, row) into the window:
// x = -700 per column; y = 0 for row 0, then 716 for row 1 and 600 more for
// every further row.
constexpr Vec3 cellPosition(int column, int row) {
  const float x = column == 0 ? 0.0f : -700.0f * static_cast<float>(column);  // never -0
  const float y = row == 0 ? 0.0f : 716.0f + 600.0f * static_cast<float>(row - 1);
  return Vec3{x, y, 0.0f};
}

// What the per-frame step needs to know of the view shown.
struct ViewInfo {
  std::string_view id;
  int column = 0;
  int row = 0;
  bool wall = false;   // one of the eight wall ids: the navigation controls are shown
  bool pyuki = false;  // garden and bonus upstairs views that show Pyuki_Go
};

// The view with this id (exact, case-sensitive match), or null. The lookup
// table is built once, on first use.
const ViewInfo* findView(std::string_view id);

// All 188 views, in grid order (column by column).
const std::array<ViewInfo, kViewCount>& allViews();

}  // namespace er::rooms
