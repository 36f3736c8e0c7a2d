#include "core/press.hpp"

#include "core/world.hpp"

namespace er {

namespace {

// Whether a tap at `point` would reach the control being pressed.
bool onPressed(const World& world, std::optional<Vec2> point) {
  return world.pressed() && point && world.hitTest(*point) == world.pressed();
}

}  // namespace

void pressDown(World& world, std::optional<Vec2> point) { world.setPressed(point ? world.hitTest(*point) : nullptr); }

void pressMove(World& world, std::optional<Vec2> point) {
  if (world.pressed() && !onPressed(world, point)) world.setPressed(nullptr);
}

std::optional<Vec2> pressUp(World& world, std::optional<Vec2> point) {
  const bool inside = onPressed(world, point);
  world.setPressed(nullptr);
  if (!inside) return std::nullopt;
  return point;
}

}  // namespace er
