#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.hpp"
#include "base/string_map.hpp"
#include "base/ticks.hpp"
#include "core/animation.hpp"
#include "core/hit_list.hpp"

namespace er {

class AudioOut;
class Behaviour;
class Browser;
class ClassRegistry;
class Log;
class PrefStore;
class SceneObject;
struct Sprite;
class Settings;
class AssetLibrary;
class AdNetwork;
class World;
struct Sprite;

// The engine services a running game reaches through its World.
struct Services {
  PrefStore& prefs;
  AudioOut& audio;
  Browser& browser;
  Log& log;
  const Settings& settings;
  AssetLibrary& assets;
  AdNetwork* ads = nullptr;  // the advertising SDK, where the run has one
};

// What a scene build produces: every object of the scene (parents before
// children) and its behaviours in creation order.
struct SceneBuild {
  std::vector<std::unique_ptr<SceneObject>> objects;
  std::vector<Behaviour*> behaviours;
  // The controls that Esc or Backspace taps, first choice first.
  std::vector<SceneObject*> backControls;
  // The scene's animations (presentation only; core/animation.hpp).
  std::vector<AnimationDef> animations;
};

// Builds a scene by name from its data.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  // Throws std::runtime_error naming the file, object and field on bad data.
  virtual void build(World& world, std::string_view sceneName, SceneBuild& out) = 0;
};

// The running game: the loaded scene, the objects that survive scene loads,
// the scheduled calls and game time.
//
// One frame (`step`) runs, in this order:
//   1. game time advances by one fixed frame (1/60 s);
//   2. work posted from other threads (advert events) runs;
//   3. taps are dispatched to controls;
//   4. scheduled calls that are due run, in due order (ties in the order they
//      were scheduled); calls scheduled meanwhile run too if already due, but
//      a call scheduled with no delay waits for the next frame;
//   5. behaviours that became shown get their awake and start;
//   6. per-frame steps, by class order then creation order;
//   7. music follows the shown state of its objects;
//   8. a scene load requested during this frame takes effect (the old scene's
//      behaviours and their scheduled calls end; the new scene wakes and starts);
//      a scene that cannot be built is logged and counted, and the game stays;
//   9. the preference store commits this frame's changes;
//  10. the animations notice what the frame changed and advance (they only
//      change how objects are drawn, never what the game reads).
// Drawing follows, by the runner, only when something visible changed.
class World {
 public:
  World(Services services, SceneSource& source, const ClassRegistry& classes);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Services& services() { return services_; }
  const ClassRegistry& classes() const { return classes_; }

  // Scene flow.
  void requestLoad(std::string sceneName);  // takes effect at step 8 of the frame
  // At once (start-up, console). Throws the scene's error when it cannot be
  // built, and the current scene stays as it was.
  void loadNow(const std::string& sceneName);
  // Builds a scene as a load would and drops it: throws its error, if any.
  // The world stays as it was (start-up checks every scene this way).
  void checkScene(const std::string& sceneName);
  // Scene loads asked for during frames that could not be built (each is
  // logged; the game stayed in its scene).
  std::int64_t loadErrors() const { return loadErrors_; }
  const std::string& sceneName() const { return sceneName_; }
  bool loadPending() const { return !pendingLoad_.empty(); }
  // How many scene loads have taken effect. A reference into the scene stays
  // valid while this count is the one it was taken at.
  std::int64_t loads() const { return loads_; }

  // Runs one frame. `taps` are logical screen points.
  void step(const std::vector<Vec2>& taps = {});
  std::int64_t frame() const { return frame_; }
  Ticks now() const { return now_; }
  // The moment of the call being run: inside a scheduled call its due time,
  // otherwise now(). Delays scheduled from here count from this moment.
  Ticks callTime() const { return inScheduledCall_ ? currentCallDue_ : now_; }
  static float deltaTime() { return 1.0f / static_cast<float>(kFramesPerSecond); }

  // Dispatches one tap now, through the hit test. Returns the control's
  // object, or null when the tap hit nothing that takes taps.
  SceneObject* tap(Vec2 point);
  // The object whose control a tap at `point` would reach (null if none).
  SceneObject* hitTest(Vec2 point) const;

  SceneObject* find(std::string_view name) const;
  const std::vector<SceneObject*>& roots() const { return roots_; }
  // Calls fn on every object in drawing order (parents before children,
  // earlier siblings first); the last drawn is the topmost.
  void forEachInDrawOrder(const std::function<void(SceneObject&)>& fn) const;

  // Scheduled calls.
  void schedule(Behaviour& target, int handler, double delaySeconds);
  std::size_t pendingCalls() const { return calls_.size(); }
  // When the earliest scheduled call is due (none: no call is scheduled).
  std::optional<Ticks> nextCallDue() const;
  // Calls scheduled from now on outside a scheduled call carry `origin`; a
  // call scheduled from inside a scheduled call carries that call's origin.
  // Tools use it to follow everything one tap set going (0: none).
  void setCallOrigin(std::int64_t origin) { origin_ = origin; }
  bool callsPendingFrom(std::int64_t origin) const;

  // Runs a bound handler of a behaviour now (controls and the console).
  void callHandler(Behaviour& target, int handler);

  // Hands work from any thread to the main thread; it runs at step 2.
  void post(std::function<void()> work);

  // The objects the game expects to show next (the views one tap away), most
  // likely first, for the window's renderer to prepare their pictures ahead
  // of need. The list ends with the scene; `expectedVersion` changes with it.
  void expectPictures(std::vector<const SceneObject*> objects) {
    expected_ = std::move(objects);
    ++expectedVersion_;
  }
  const std::vector<const SceneObject*>& expectedPictures() const { return expected_; }
  // Other pictures expected on objects soon (a zoom picture one tap away):
  // each sprite as it would be drawn on its object. Replaces the last list;
  // `expectedVersion` changes with it too.
  struct ExpectedSprite {
    const SceneObject* on = nullptr;
    const Sprite* sprite = nullptr;
  };
  void expectSprites(std::vector<ExpectedSprite> sprites) {
    expectedSprites_ = std::move(sprites);
    ++expectedVersion_;
  }
  const std::vector<ExpectedSprite>& expectedSprites() const { return expectedSprites_; }
  std::uint64_t expectedVersion() const { return expectedVersion_; }

  // The control a finger or the mouse is pressing (drawn pressed), or null.
  void setPressed(const SceneObject* o) {
    if (pressed_ != o) markDirty();
    pressed_ = o;
  }
  const SceneObject* pressed() const { return pressed_; }
  // Where Esc or Backspace taps: the middle of the first of the scene's
  // back controls that a tap there would reach (shown, not covered); none
  // when no back control can be tapped now.
  std::optional<Vec2> backKeyPoint() const;

  // The scene's animations: the renderer asks them how to draw an object.
  const AnimationPlayer& animations() const { return animations_; }
  AnimationPlayer& animations() { return animations_; }

  // Sound effects (clips played once) are silenced; music plays on. The
  // player's choice, kept by the game (its sound-effects switch).
  void setEffectsMuted(bool muted) { effectsMuted_ = muted; }
  bool effectsMuted() const { return effectsMuted_; }

  // Something visible changed since the last draw.
  void markDirty() { dirty_ = true; }
  bool takeDirty() {
    bool d = dirty_;
    dirty_ = false;
    return d;
  }

  // Internal: objects tell the world about structure changes, and about
  // every change of position, size, shown state, clipping or parent (what
  // the hit test's list is built from).
  void objectKept(SceneObject& obj);
  void objectReparented(SceneObject& obj, SceneObject* oldParent);
  void geometryChanged() { ++geometry_; }

 private:
  friend class Snapshotter;  // world_snapshot.hpp: whole-world capture and restore
  struct Call {
    Ticks due;
    std::int64_t seq;
    std::int64_t firstFrame;
    Behaviour* target;
    int handler;
    std::int64_t origin = 0;
  };

  Services services_;
  SceneSource& source_;
  const ClassRegistry& classes_;

  std::string sceneName_;
  std::string pendingLoad_;
  std::int64_t loads_ = 0;
  std::int64_t loadErrors_ = 0;
  bool building_ = false;  // a scene is being built (its objects are not the world's yet)
  std::vector<std::unique_ptr<SceneObject>> sceneObjects_;
  std::vector<std::unique_ptr<SceneObject>> keptObjects_;
  std::vector<SceneObject*> roots_;
  StringMap<SceneObject*> byName_;
  std::vector<Behaviour*> behaviours_;  // sorted by (order, serial)
  std::vector<Behaviour*> notStarted_;
  std::vector<SceneObject*> loopPlayers_;
  std::int64_t nextSerial_ = 0;

  std::vector<Call> calls_;
  std::int64_t nextSeq_ = 0;
  bool inScheduledCall_ = false;
  Ticks currentCallDue_ = 0;
  std::int64_t origin_ = 0, currentCallOrigin_ = 0;

  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;

  std::int64_t frame_ = 0;
  Ticks now_ = 0;
  bool dirty_ = true;
  bool effectsMuted_ = false;
  std::vector<const SceneObject*> expected_;
  std::vector<ExpectedSprite> expectedSprites_;
  const SceneObject* pressed_ = nullptr;
  std::vector<SceneObject*> backControls_;
  std::uint64_t expectedVersion_ = 0;
  std::uint64_t geometry_ = 0;  // changes of the graph's geometry so far
  mutable HitList hits_;
  AnimationPlayer animations_;

  void unloadScene();
  void buildScene(const std::string& sceneName, SceneBuild& build);
  void runPosted();
  void runDueCalls();
  void startShownBehaviours();
  void updateMusic();
  void rebuildIndex();
};

}  // namespace er
