#pragma once
// The hit test's view of the scene graph: every shown object in the order a
// tap meets them (topmost first), each with its world rectangle and the clip
// its parents put on it. Built from the roots when the graph's geometry has
// changed since the last build (the world counts every change of position,
// size, shown state, clipping or structure), so that many hit tests of one
// unchanged frame walk one flat array instead of the tree. The first test
// after a change walks the tree instead, in the same order, and stops at what
// decides; the second builds the list.
#include <cstdint>
#include <vector>

#include "base/geometry.hpp"

namespace er {

class SceneObject;

class HitList {
 public:
  // The object whose control a tap at `point` reaches, or null: the first
  // object under the point (inside its rectangle and its clip) that has a
  // control taking touches decides, and an image that blocks taps swallows
  // it. `geometry` is the world's count of geometry changes.
  SceneObject* hit(const std::vector<SceneObject*>& roots, std::uint64_t geometry, Vec2 point);

 private:
  // `area` holds exactly the points inside both the object's rectangle and
  // its clip.
  struct Entry {
    SceneObject* object;
    Rect area;
  };
  enum class Outcome { None, Taken, Swallowed };
  std::vector<Entry> entries_;
  std::uint64_t built_ = UINT64_MAX;
  std::uint64_t walked_ = UINT64_MAX;  // the geometry of the last walk
  void add(SceneObject& o, Vec2 parentPosition, bool root, Rect clip);
  static Outcome decide(SceneObject& o, Vec2 point);
  static Outcome walk(SceneObject& o, Vec2 parentPosition, bool root, Rect clip, Vec2 point, SceneObject*& found);
};

}  // namespace er
