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

SceneObject* HitList::hit(const std::vector<SceneObject*>& roots, std::uint64_t geometry, Vec2 point) {
  if (built_ != geometry) {
    entries_.clear();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) add(**it, Vec2{}, true, kScreenRect);
    built_ = geometry;
  }
  // Controls, images and whether they block taps are read now: only the
  // geometry is kept between builds.
  for (const Entry& e : entries_) {
    if (!e.area.contains(point)) continue;
    if (Control* c = e.object->control(); c && c->hitTest(point)) return e.object;
    if (const Image* img = e.object->image(); img && img->blocksTaps) return nullptr;  // swallowed
  }
  return nullptr;
}

}  // namespace er
