#include "view_table.hpp"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "core/scene_object.hpp"
#include "navigation.hpp"
#include "rooms/move_manager.hpp"

namespace er::rooms {

namespace {

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// The wall views are the ones the turning controls go round.
bool isWall(std::string_view id) {
  return std::any_of(kWallRings.begin(), kWallRings.end(), [id](const auto& ring) { return contains(ring, id); });
}

struct Table {
  std::array<ViewInfo, kViewCount> views{};
  // Points into views, so a Table must stay where it was built; a copy's index would still point
  // into the original.
  std::unordered_map<std::string_view, const ViewInfo*> byId;

  Table() {
    std::size_t n = 0;
    for (int c = 0; c < kColumns; ++c)
      for (int r = 0; r < kRows; ++r) {
        std::string_view id = kViewGrid[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
        if (id.empty()) continue;
        if (n == kViewCount) throw std::logic_error("view grid holds more views than expected");
        views[n] = ViewInfo{id, c, r, isWall(id), contains(kSnowViews, id)};
        if (!byId.emplace(id, &views[n]).second) throw std::logic_error("view id twice in the grid");
        ++n;
      }
    if (n != kViewCount) throw std::logic_error("view grid holds fewer views than expected");
  }
};

const Table& table() {
  static const Table t;
  return t;
}

}  // namespace

const ViewInfo* findView(std::string_view id) {
  const auto& byId = table().byId;
  auto it = byId.find(id);
  return it == byId.end() ? nullptr : it->second;
}

const std::array<ViewInfo, kViewCount>& allViews() { return table().views; }

}  // namespace er::rooms

namespace er {

void Rooms::Display() {
  const rooms::ViewInfo* v = rooms::findView(wallNo);
  if (!v || !canvas) return;  // an unknown id leaves the previous view on screen
  canvas->setLocalPosition(rooms::cellPosition(v->column, v->row));
}

}  // namespace er
