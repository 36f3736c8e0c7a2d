#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/geometry.hpp"
#include "base/ticks.hpp"

namespace er {

class SceneObject;
struct Sprite;

// Animations are presentation only: while one plays, its object is drawn
// moved, faded, cropped or with other pictures, but nothing the game, the
// hit test, the console, snapshots or the solver read ever changes (the
// object's position, shown state, sprite and colour stay as the game set
// them). They are declared with the scene (the "animations" section of the
// scene data) and advanced by game time, so headless runs stay
// deterministic.

// Values over one run, as keys evenly spaced from its start to its end
// (linear between keys; one key holds for the whole run; none leaves the
// value as it is).
struct Tween {
  std::vector<float> x, y;   // offset from the drawn place, logical units
  std::vector<float> alpha;  // multiplies the picture's alpha
  std::vector<Rect> crop;    // the part of the box shown, in fractions of it (0..1, y up)
  bool empty() const { return x.empty() && y.empty() && alpha.empty() && crop.empty(); }
};

struct AnimationDef {
  enum class Trigger {
    SpriteChange,  // the object's sprite changes (to one of `to`, when given)
    Shown,         // the object becomes shown
    Enter,         // the object comes into sight: shown, its middle inside every clipping parent and the screen
    MissedTap,     // a tap reaches no control while the object is in sight
    Field,         // a behaviour's integer or text field comes to hold a value
  };
  enum class Ease { Linear, Out, InOut };
  std::string name;  // for errors and the docs' frame strips
  SceneObject* object = nullptr;
  Trigger on = Trigger::SpriteChange;
  // The object whose change starts the run (null: `object` itself).
  SceneObject* watch = nullptr;
  std::vector<const Sprite*> to;
  // Field: the field (read only, never written) and the value that starts the run.
  SceneObject* fieldOwner = nullptr;  // the object carrying the field's behaviour
  const int* intField = nullptr;
  const std::string* textField = nullptr;
  int intValue = 0;
  std::string textValue;
  // The last look stays after the run while what started it holds (the
  // object still shown, the field still at its value, the sprite unchanged).
  bool hold = false;
  // Field: also when the field already holds the value as the scene starts.
  bool fromStart = false;
  double seconds = 0.4;
  Ease ease = Ease::Linear;
  Tween self;  // the object as drawn (its children move with its offset)
  // A picture drawn over the object and its children: `overSprite`, or the
  // sprite the object showed before the change when `overPrevious`, or
  // the one it shows as the run starts when `overSelf`.
  const Sprite* overSprite = nullptr;
  bool overPrevious = false;
  bool overSelf = false;
  Tween over;
  // A frame run drawn in place of the object's sprite, evenly over the run.
  std::vector<const Sprite*> frames;
  // Objects that move with `object` when they lie where it lies as the run
  // starts (the icon under a selection frame).
  std::vector<SceneObject*> with;
};

// How the renderer draws an object while a run plays.
struct Appearance {
  Vec2 offset{0, 0};
  float alpha = 1;
  Rect crop{0, 0, 1, 1};
  bool cropped = false;            // drawn only inside `crop` of its place (its box when the crop is whole)
  const Sprite* sprite = nullptr;  // null: the object's own
  const Sprite* over = nullptr;
  Vec2 overOffset{0, 0};
  float overAlpha = 1;
  Rect overCrop{0, 0, 1, 1};
  bool overCropped = false;
};

// Plays the scene's animations. The world steps it at the end of every
// frame, after the game's logic: it notices the triggers in the state the
// frame left and advances the runs by game time.
class AnimationPlayer {
 public:
  // The scene's animations (a load replaces them; an empty list ends them).
  void set(std::vector<AnimationDef> defs);
  const std::vector<AnimationDef>& defs() const { return defs_; }
  // At the end of frame number `frame` (fixed frames of 1/60 s: a run's
  // look depends only on the frames since it started). Returns whether
  // anything moved, started or stopped (the frame must be drawn).
  bool step(std::int64_t frame);
  // A tap reached no control.
  void missedTap() { missed_ = true; }

  // For the draw walk: null when `o` is drawn as it is.
  const Appearance* appearance(const SceneObject& o) const {
    if (looks_.empty()) return nullptr;
    auto it = looks_.find(&o);
    return it == looks_.end() ? nullptr : &it->second;
  }
  // Whether `o` has an animation declared (it may move at any frame: a
  // cache of still layers keeps it out).
  bool animated(const SceneObject& o) const;
  // Whether a run is playing now, at all or on `o`.
  bool playing() const { return !runs_.empty(); }
  bool playing(const SceneObject& o) const { return appearance(o) != nullptr; }

  // Where a tween stands at `t` (0..1 of its run, eased).
  static float value(const std::vector<float>& keys, float t, float otherwise);
  static Rect value(const std::vector<Rect>& keys, float t);
  static float eased(AnimationDef::Ease e, float t);

 private:
  struct Watch {
    const Sprite* sprite = nullptr;
    bool shown = false;
    bool inSight = false;
    bool atValue = false;
    bool seen = false;  // the first step only records the state
  };
  struct Run {
    std::size_t def;
    std::int64_t start;  // the frame it started at
    const Sprite* previous;
    const Sprite* current;
    std::vector<const SceneObject*> with;
    bool held = false;
  };
  std::vector<AnimationDef> defs_;
  std::vector<Watch> watch_;
  std::vector<Run> runs_;
  std::unordered_map<const SceneObject*, Appearance> looks_;
  bool missed_ = false;

  void start(std::size_t def, std::int64_t frame, const Sprite* previous, const Sprite* current);
  bool stillHolds(const Run& r) const;
};

// Whether `o` is shown and its middle lies inside every parent that clips
// its children and inside the screen.
bool inSight(const SceneObject& o);

}  // namespace er
