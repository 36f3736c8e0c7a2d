#include "core/hit_list.hpp"

#include <limits>

#include "core/scene_object.hpp"

namespace er {

namespace {

// The bounds of "x >= a and x >= b" and of "x <= a and x <= b" as one: NaN
// (nothing passes) when either is NaN, as neither comparison passes then.
float bothAtLeast(float a, float b) { return a >= b ? a : b >= a ? b : std::numeric_limits<float>::quiet_NaN(); }
float bothAtMost(float a, float b) { return a <= b ? a : b <= a ? b : std::numeric_limits<float>::quiet_NaN(); }

Rect both(const Rect& a, const Rect& b) {
  return Rect{bothAtLeast(a.left, b.left), bothAtLeast(a.bottom, b.bottom), bothAtMost(a.right, b.right),
              bothAtMost(a.top, b.top)};
}

}  // namespace

void HitList::add(SceneObject& o, Vec2 parentPosition, bool root, Rect clip) {
  if (!o.activeSelf()) return;
  // The same sum, in the same order, as SceneObject::worldPosition.
  const Vec3 local = o.localPosition();
  const Vec2 at = root ? Vec2{local.x, local.y} : Vec2{parentPosition.x + local.x, parentPosition.y + local.y};
  const Rect r = rectAround(at, o.size());
  const Rect childClip = o.clipsChildren() ? clip.intersect(r) : clip;
  const auto& ch = o.children();
  for (auto it = ch.rbegin(); it != ch.rend(); ++it) add(**it, at, false, childClip);
  // After its children: they are drawn over it and meet the tap first.
  entries_.push_back(Entry{&o, both(r, clip)});
}

// What a tap at `point` does to `o` once it is under it: a control that takes
// it, an image that swallows it, or nothing (it goes on to what lies below).
HitList::Outcome HitList::decide(SceneObject& o, Vec2 point) {
  // Controls, images and whether they block taps are read at the test: only
  // the geometry is kept between builds.
  if (Control* c = o.control(); c && c->hitTest(point)) return Outcome::Taken;
  if (const Image* img = o.image(); img && img->blocksTaps) return Outcome::Swallowed;
  return Outcome::None;
}

HitList::Outcome HitList::walk(SceneObject& o, Vec2 parentPosition, bool root, Rect clip, Vec2 point,
                               SceneObject*& found) {
  if (!o.activeSelf()) return Outcome::None;
  // The same rectangles, in the same order, as add().
  const Vec3 local = o.localPosition();
  const Vec2 at = root ? Vec2{local.x, local.y} : Vec2{parentPosition.x + local.x, parentPosition.y + local.y};
  const Rect r = rectAround(at, o.size());
  const Rect childClip = o.clipsChildren() ? clip.intersect(r) : clip;
  const auto& ch = o.children();
  for (auto it = ch.rbegin(); it != ch.rend(); ++it)
    if (Outcome got = walk(**it, at, false, childClip, point, found); got != Outcome::None) return got;
  if (!both(r, clip).contains(point)) return Outcome::None;
  const Outcome got = decide(o, point);
  if (got == Outcome::Taken) found = &o;
  return got;
}

SceneObject* HitList::hit(const std::vector<SceneObject*>& roots, std::uint64_t geometry, Vec2 point) {
  if (built_ != geometry && walked_ != geometry) {
    // The first test since the geometry changed walks the tree and stops at
    // what decides: a tap between changes (most of a scripted run's) pays
    // for no list. A second test of the same geometry builds it.
    walked_ = geometry;
    SceneObject* found = nullptr;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
      if (walk(**it, Vec2{}, true, kScreenRect, point, found) != Outcome::None) return found;
    return nullptr;
  }
  if (built_ != geometry) {
    entries_.clear();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) add(**it, Vec2{}, true, kScreenRect);
    built_ = geometry;
  }
  for (const Entry& e : entries_) {
    if (!e.area.contains(point)) continue;
    if (Outcome got = decide(*e.object, point); got != Outcome::None)
      return got == Outcome::Taken ? e.object : nullptr;  // swallowed
  }
  return nullptr;
}

}  // namespace er
