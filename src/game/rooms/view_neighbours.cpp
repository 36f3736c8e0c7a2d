#include "model/view_neighbours.hpp"

#include <algorithm>
#include <string>

#include "core/behaviour.hpp"
#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "hotspots.hpp"
#include "model/move_manager.hpp"
#include "navigation.hpp"
#include "view_table.hpp"

namespace er::rooms {

namespace {

// Where a hotspot row can lead, in branch order.
void targetsOf(const Hotspot& h, std::vector<std::string_view>& out) {
  for (const Hotspot::Branch* b : {&h.holds, &h.otherwise})
    if (b->action == Hotspot::Action::Go && !b->view.empty()) out.push_back(b->view);
}

const Hotspot* hotspotNamed(std::string_view name) {
  // Built once on first use; if two rows shared a name, emplace would keep the first.
  static const auto byName = [] {
    std::unordered_map<std::string_view, const Hotspot*> m;
    for (const Hotspot& h : kHotspots) m.emplace(h.name, &h);
    return m;
  }();
  auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

// The hotspot rows bound to controls under `o`, in drawing order.
void hotspotsUnder(const SceneObject& o, std::vector<const Hotspot*>& out) {
  if (const Control* c = o.control())
    for (const Control::Binding& b : c->onTap) {
      // Controls can be bound to other classes too, so only MoveManager handlers count. A negative
      // index is ruled out before the cast to size_t would turn it into a huge one.
      if (!b.target || b.handler < 0 || b.target->classInfo().name != MoveManager::kClassName) continue;
      const auto& handlers = b.target->classInfo().handlers;
      if (static_cast<std::size_t>(b.handler) >= handlers.size()) continue;
      if (const Hotspot* h = hotspotNamed(handlers[static_cast<std::size_t>(b.handler)].name)) out.push_back(h);
    }
  for (const SceneObject* child : o.children()) hotspotsUnder(*child, out);
}

}  // namespace

void ViewNeighbours::resolve(const World& world) {
  byView_.clear();
  std::unordered_map<std::string_view, const SceneObject*> objects;
  for (const ViewInfo& v : allViews())
    if (const SceneObject* o = world.find("View_" + std::string(v.id))) objects.emplace(v.id, o);

  // A panel's two states: the view a panel hotspot shows while closed leads
  // on to the one it shows once opened.
  std::unordered_map<std::string_view, std::vector<std::string_view>> otherState;
  for (const Hotspot& h : kHotspots)
    if (h.holds.action == Hotspot::Action::Go && h.otherwise.action == Hotspot::Action::Go &&
        h.otherwise.view != h.holds.view)
      otherState[h.otherwise.view].push_back(h.holds.view);

  for (const ViewInfo& v : allViews()) {
    std::vector<std::string_view> ids{v.id};
    if (const BackRule* rule = findBackRule(v.id)) {
      if (!rule->to.empty()) ids.push_back(rule->to);
      if (!rule->toElse.empty()) ids.push_back(rule->toElse);
    }
    if (auto it = objects.find(v.id); it != objects.end()) {
      std::vector<const Hotspot*> hotspots;
      hotspotsUnder(*it->second, hotspots);
      for (const Hotspot* h : hotspots) targetsOf(*h, ids);
    }
    if (auto it = otherState.find(v.id); it != otherState.end())
      ids.insert(ids.end(), it->second.begin(), it->second.end());
    for (int turn : {+1, -1})
      if (auto next = turnedWall(v.id, turn); !next.empty()) ids.push_back(next);

    std::vector<const SceneObject*>& list = byView_[v.id];
    for (std::string_view id : ids) {
      auto it = objects.find(id);
      if (it != objects.end() && std::find(list.begin(), list.end(), it->second) == list.end())
        list.push_back(it->second);
    }
  }
}

const std::vector<const SceneObject*>& ViewNeighbours::of(std::string_view id) const {
  static const std::vector<const SceneObject*> none;
  auto it = byView_.find(id);
  return it == byView_.end() ? none : it->second;
}

}  // namespace er::rooms
