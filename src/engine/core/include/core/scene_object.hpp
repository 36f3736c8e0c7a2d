#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.hpp"
#include "core/checked_index.hpp"

namespace er {

class Behaviour;
class World;
struct Sprite;
struct Clip;

// The picture an object shows: a sprite tinted by a colour.
class Image {
 public:
  explicit Image(World& world) : world_(&world) {}
  Sprite* sprite() const { return sprite_; }
  void setSprite(Sprite* s);
  Color color() const { return color_; }
  void setColor(Color c);
  // Opaque images stop taps from reaching what lies beneath them.
  bool blocksTaps = false;

 private:
  World* world_;
  Sprite* sprite_ = nullptr;
  Color color_;
};

// A tappable control. One tap runs every bound handler in order.
struct Control {
  enum class Type { Button, IgnoreTouch };
  struct Binding {
    Behaviour* target = nullptr;
    int handler = -1;  // index into the target's class handler table
  };
  Type type = Type::Button;
  std::vector<Binding> onTap;
  // The hit test: IgnoreTouch controls are drawn but never take a touch, for
  // any point and any camera, so the touch goes on to what lies beneath.
  bool hitTest(Vec2 /*screenPoint*/) const { return type != Type::IgnoreTouch; }
};

// An object's audio player: plays clips once, and keeps a looping clip
// (music) going while the object is shown.
struct AudioPlayer {
  Clip* loop = nullptr;  // music that plays while the object is shown
};

// A node of the scene graph.
class SceneObject {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  World& world() const { return *world_; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void setActive(bool on);

  Vec3 localPosition() const { return local_; }
  void setLocalPosition(Vec3 p);
  Vec2 worldPosition() const;

  // The size of the object's picture and hit area, centred on its position.
  Vec2 size() const { return size_; }
  void setSize(Vec2 s);
  Rect worldRect() const;

  // Children are drawn and hit only inside this object's rectangle.
  bool clipsChildren() const { return clip_; }
  void setClipsChildren(bool on);

  SceneObject* parent() const { return parent_; }
  const std::vector<SceneObject*>& children() const { return children_; }
  void setParent(SceneObject* parent);  // appended as the last (topmost) child

  Image* image() { return image_.get(); }
  const Image* image() const { return image_.get(); }
  Image& addImage();
  Control* control() { return control_.get(); }
  Control& addControl();
  AudioPlayer& audio() { return audio_; }

  const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }
  Behaviour& addBehaviour(std::unique_ptr<Behaviour> b);
  Behaviour* behaviour(std::string_view className) const;
  // The behaviour of class T (found by T::kClassName, the name it is
  // registered under), or null. Needs only T's header, not its library.
  template <class T>
  T* behaviour() const {
    return static_cast<T*>(behaviour(std::string_view(T::kClassName)));
  }

  // Survives scene loads. Only one object of a name survives: a later load's
  // copy of it is discarded.
  void keepAcrossLoads();
  bool keptAcrossLoads() const { return keep_; }

  // Label for drawing a plain panel when no sprite is set (greybox content).
  const std::string& label() const { return label_; }
  void setLabel(std::string text);

 private:
  World* world_;
  std::string name_;
  bool active_ = true;
  bool clip_ = false;
  bool keep_ = false;
  Vec3 local_;
  Vec2 size_{0, 0};
  std::string label_;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::unique_ptr<Image> image_;
  std::unique_ptr<Control> control_;
  AudioPlayer audio_;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
};

// Null-safe forms of what behaviours do most to objects the scene data may
// have left out: nothing happens for a missing object, image or frame entry.
inline void show(SceneObject* o, bool on) {
  if (o) o->setActive(on);
}
// Sets the picture of `o` to entry `i` of `frames`.
inline void setFrame(SceneObject* o, const std::vector<Sprite*>& frames, int i) {
  Sprite* const* frame = entry(frames, i);
  if (o && o->image() && frame) o->image()->setSprite(*frame);
}

}  // namespace er
