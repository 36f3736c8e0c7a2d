#include "core/hit_list.hpp"

#include "core/scene_object.hpp"

namespace er {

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
  entries_.push_back(Entry{&o, r, clip});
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
    if (!e.clip.contains(point) || !e.rect.contains(point)) continue;
    if (Control* c = e.object->control(); c && c->hitTest(point)) return e.object;
    if (const Image* img = e.object->image(); img && img->blocksTaps) return nullptr;  // swallowed
  }
  return nullptr;
}

}  // namespace er
