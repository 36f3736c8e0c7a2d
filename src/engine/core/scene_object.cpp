/*
 * Keeps the tree of scene objects and passes their changes on to the world. Setters that alter
 * what is drawn call markDirty, and those that can alter where or whether an object is hit call
 * geometryChanged first. Parent and child links are plain pointers, while images, controls and
 * behaviours are owned by their object.
 */
#include "core/scene_object.hpp"

#include <algorithm>

#include "core/behaviour.hpp"
#include "core/world.hpp"

namespace er {

void Image::setSprite(Sprite* s) {
  if (s == sprite_) return;
  sprite_ = s;
  world_->markDirty();
}

void Image::setColor(Color c) {
  if (c == color_) return;
  color_ = c;
  world_->markDirty();
}

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}
SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void SceneObject::setActive(bool on) {
  if (on == active_) return;
  active_ = on;
  world_->geometryChanged();
  world_->markDirty();
}

void SceneObject::setLocalPosition(Vec3 p) {
  if (p == local_) return;
  local_ = p;
  world_->geometryChanged();
  world_->markDirty();
}

Vec2 SceneObject::worldPosition() const {
  // Summed from the root down, as the hit test sums it while it walks the tree.
  if (!parent_) return Vec2{local_.x, local_.y};
  const Vec2 p = parent_->worldPosition();
  return Vec2{p.x + local_.x, p.y + local_.y};
}

void SceneObject::setSize(Vec2 s) {
  if (s == size_) return;
  size_ = s;
  world_->geometryChanged();
  world_->markDirty();
}

void SceneObject::setLabel(std::string text) {
  if (text == label_) return;
  label_ = std::move(text);
  world_->markDirty();
}

Rect SceneObject::worldRect() const { return rectAround(worldPosition(), size_); }

void SceneObject::setClipsChildren(bool on) {
  clip_ = on;
  world_->geometryChanged();
  world_->markDirty();
}

// Null makes the object a root. The object leaves its old parent's list and joins the new one
// before the world is told, because the world rebuilds its roots from parent(). Passing the
// current parent again moves the object to the end of its siblings, and so later in drawing order.
void SceneObject::setParent(SceneObject* parent) {
  SceneObject* old = parent_;
  if (old) {
    auto& sib = old->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  world_->objectReparented(*this, old);
  world_->geometryChanged();
  world_->markDirty();
}

Image& SceneObject::addImage() {
  if (!image_) image_ = std::make_unique<Image>(*world_);
  return *image_;
}

Control& SceneObject::addControl() {
  if (!control_) control_ = std::make_unique<Control>();
  return *control_;
}

Behaviour& SceneObject::addBehaviour(std::unique_ptr<Behaviour> b) {
  behaviours_.push_back(std::move(b));
  return *behaviours_.back();
}

Behaviour* SceneObject::behaviour(std::string_view className) const {
  for (auto& b : behaviours_)
    if (b->classInfo().name == className) return b.get();
  return nullptr;
}

// The world first detaches the object from its parent, then moves it and everything under it into
// the list that survives loads.
void SceneObject::keepAcrossLoads() {
  if (keep_) return;
  keep_ = true;
  world_->objectKept(*this);
}

}  // namespace er
