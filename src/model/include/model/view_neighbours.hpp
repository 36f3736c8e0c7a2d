#pragma once
// The views one tap away from each view, as the objects that draw them, so
// that their pictures can be made before the player asks for them.
#include <string_view>
#include <unordered_map>
#include <vector>

namespace er {
class SceneObject;
class World;
}  // namespace er

namespace er::rooms {

class ViewNeighbours {
 public:
  // Reads the scene once (at scene start): each view's object "View_<id>"
  // and the hotspot controls under it.
  void resolve(const World& world);

  // The view itself first, then, most likely first: where back leads (both
  // branches of a rule that depends on a flag), the targets of the view's
  // hotspots in drawing order (both branches), the other state of a panel
  // whose hotspot leads here (its opened view), and the two turns. Views
  // without an object are left out. Empty for an unknown id.
  const std::vector<const SceneObject*>& of(std::string_view id) const;

 private:
  std::unordered_map<std::string_view, std::vector<const SceneObject*>> byView_;
};

}  // namespace er::rooms
