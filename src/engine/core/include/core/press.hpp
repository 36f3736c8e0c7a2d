#pragma once
// Presses in the window, as phone buttons work: the control under the finger
// (or the mouse) is drawn pressed while it is down, and acts when the finger
// lifts inside it; a finger that slides off the control cancels the press.
// The pressed control is the world's (World::pressed), so a scene load or
// the control being hidden or covered ends the press too.
#include <optional>

#include "base/geometry.hpp"

namespace er {

class World;

// Points are logical screen points; none when the pointer is on the
// letterbox bars.
void pressDown(World& world, std::optional<Vec2> point);
void pressMove(World& world, std::optional<Vec2> point);
// The tap to run, when the press ends on the control it started on.
std::optional<Vec2> pressUp(World& world, std::optional<Vec2> point);

}  // namespace er
