#include "core/world.hpp"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "base/log.hpp"
#include "core/audio_out.hpp"
#include "core/behaviour.hpp"
#include "core/scene_object.hpp"
#include "save/pref_store.hpp"

namespace er {

namespace {

bool runsBefore(const Behaviour* a, const Behaviour* b, int orderA, int orderB, std::int64_t serialA,
                std::int64_t serialB) {
  (void)a;
  (void)b;
  return orderA != orderB ? orderA < orderB : serialA < serialB;
}

}  // namespace

World::World(Services services, SceneSource& source, const ClassRegistry& classes)
    : services_(services), source_(source), classes_(classes) {}

World::~World() {
  pendingLoad_.clear();
  unloadScene();
  calls_.clear();
  for (auto& o : keptObjects_) services_.audio.forget(*o);
  // Behaviours first, while every object they may point at still exists.
  for (auto& o : keptObjects_) const_cast<std::vector<std::unique_ptr<Behaviour>>&>(o->behaviours()).clear();
  keptObjects_.clear();
}

void World::requestLoad(std::string sceneName) { pendingLoad_ = std::move(sceneName); }

void World::unloadScene() {
  expectPictures({});
  expectSprites({});
  pressed_ = nullptr;
  backControls_.clear();
  std::unordered_set<const Behaviour*> gone;
  for (auto& o : sceneObjects_)
    for (auto& b : o->behaviours()) gone.insert(b.get());
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [&](const Call& c) { return gone.count(c.target) != 0; }),
               calls_.end());
  auto dropGone = [&](std::vector<Behaviour*>& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [&](Behaviour* b) { return gone.count(b) != 0; }), v.end());
  };
  dropGone(behaviours_);
  dropGone(notStarted_);
  for (auto& o : sceneObjects_) services_.audio.forget(*o);
  // Destroy behaviours before objects so that no destructor sees a dead object.
  for (auto& o : sceneObjects_) const_cast<std::vector<std::unique_ptr<Behaviour>>&>(o->behaviours()).clear();
  animations_.set({});
  sceneObjects_.clear();
  loopPlayers_.clear();
  sceneName_.clear();
  rebuildIndex();
  markDirty();
}

namespace {

// Drops a scene build that will not be loaded: behaviours before objects.
void discardBuild(SceneBuild& build) {
  for (auto& o : build.objects) const_cast<std::vector<std::unique_ptr<Behaviour>>&>(o->behaviours()).clear();
  build.behaviours.clear();
  build.objects.clear();
}

}  // namespace

void World::buildScene(const std::string& sceneName, SceneBuild& build) {
  building_ = true;
  try {
    source_.build(*this, sceneName, build);
  } catch (...) {
    building_ = false;
    discardBuild(build);
    throw;
  }
  building_ = false;
}

void World::checkScene(const std::string& sceneName) {
  SceneBuild build;
  buildScene(sceneName, build);
  discardBuild(build);
}

void World::loadNow(const std::string& sceneName) {
  // The new scene is built before the old one goes, so a scene that cannot
  // be built leaves the game where it was.
  SceneBuild build;
  buildScene(sceneName, build);
  unloadScene();
  ++loads_;

  // Objects that survive scene loads exist once: a later load's copy of a
  // surviving object (and everything under it) is discarded before it wakes.
  std::unordered_set<std::string> kept;
  for (auto& o : keptObjects_) kept.insert(o->name());
  std::unordered_set<const SceneObject*> discard;
  for (auto& o : build.objects) {
    if ((!o->parent() && kept.count(o->name())) || (o->parent() && discard.count(o->parent()))) discard.insert(o.get());
  }
  for (SceneObject* o : build.backControls)
    if (!discard.count(o)) backControls_.push_back(o);
  std::vector<Behaviour*> fresh;
  for (Behaviour* b : build.behaviours)
    if (!discard.count(&b->object())) fresh.push_back(b);
  for (auto& o : build.objects) {
    if (discard.count(o.get())) {
      const_cast<std::vector<std::unique_ptr<Behaviour>>&>(o->behaviours()).clear();
      continue;
    }
    if (o->audio().loop) loopPlayers_.push_back(o.get());
  }
  for (auto& o : build.objects)
    if (!discard.count(o.get())) sceneObjects_.push_back(std::move(o));
  // Discarded objects die here, children after parents is fine: nothing refers to them.
  build.objects.clear();
  for (auto& o : keptObjects_)
    if (o->audio().loop) loopPlayers_.push_back(o.get());

  sceneName_ = sceneName;
  rebuildIndex();
  {
    std::vector<AnimationDef> animations;
    for (AnimationDef& d : build.animations)
      if (!discard.count(d.object) && !discard.count(d.watch) && !discard.count(d.fieldOwner)) {
        d.with.erase(
            std::remove_if(d.with.begin(), d.with.end(), [&](SceneObject* o) { return discard.count(o) != 0; }),
            d.with.end());
        animations.push_back(std::move(d));
      }
    animations_.set(std::move(animations));
  }

  for (Behaviour* b : fresh) {
    b->serial_ = nextSerial_++;
    b->world_ = this;
    behaviours_.push_back(b);
    notStarted_.push_back(b);
  }
  std::stable_sort(behaviours_.begin(), behaviours_.end(), [](const Behaviour* a, const Behaviour* b) {
    return runsBefore(a, b, a->info_->order, b->info_->order, a->serial_, b->serial_);
  });
  startShownBehaviours();
  markDirty();
}

void World::startShownBehaviours() {
  // Awake in creation order, then start in class order, for every behaviour
  // whose object is shown and that has not started yet. A behaviour that
  // shows another object during its start gets that object started too.
  for (;;) {
    std::vector<Behaviour*> ready;
    for (Behaviour* b : notStarted_)
      if (b->object().activeInHierarchy()) ready.push_back(b);
    if (ready.empty()) return;
    notStarted_.erase(std::remove_if(notStarted_.begin(), notStarted_.end(),
                                     [](Behaviour* b) { return b->object().activeInHierarchy(); }),
                      notStarted_.end());
    for (Behaviour* b : ready) {
      b->awoken_ = true;
      b->awake();
    }
    std::stable_sort(ready.begin(), ready.end(), [](const Behaviour* a, const Behaviour* b) {
      return runsBefore(a, b, a->info_->order, b->info_->order, a->serial_, b->serial_);
    });
    for (Behaviour* b : ready) {
      b->started_ = true;
      b->start();
    }
  }
}

void World::rebuildIndex() {
  geometryChanged();
  byName_.clear();
  roots_.clear();
  for (auto& o : keptObjects_) {
    byName_.emplace(o->name(), o.get());
    if (!o->parent()) roots_.push_back(o.get());
  }
  for (auto& o : sceneObjects_) {
    byName_.emplace(o->name(), o.get());
    if (!o->parent()) roots_.push_back(o.get());
  }
}

void World::objectKept(SceneObject& obj) {
  if (obj.parent()) obj.setParent(nullptr);
  auto it = std::find_if(sceneObjects_.begin(), sceneObjects_.end(), [&](auto& p) { return p.get() == &obj; });
  if (it == sceneObjects_.end()) return;  // already kept, or not loaded through this world
  // Keep the object with everything under it, in order.
  std::unordered_set<const SceneObject*> subtree{&obj};
  for (auto& o : sceneObjects_)
    for (const SceneObject* p = o->parent(); p; p = p->parent())
      if (p == &obj) {
        subtree.insert(o.get());
        break;
      }
  std::vector<std::unique_ptr<SceneObject>> rest;
  for (auto& o : sceneObjects_) {
    if (subtree.count(o.get()))
      keptObjects_.push_back(std::move(o));
    else
      rest.push_back(std::move(o));
  }
  sceneObjects_ = std::move(rest);
  rebuildIndex();
}

void World::objectReparented(SceneObject&, SceneObject*) {
  if (!building_) rebuildIndex();  // a scene being built is indexed when it loads
}

SceneObject* World::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

void World::forEachInDrawOrder(const std::function<void(SceneObject&)>& fn) const {
  std::vector<SceneObject*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    fn(*o);
    const auto& ch = o->children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
  }
}

std::optional<Vec2> World::backKeyPoint() const {
  for (const SceneObject* o : backControls_) {
    if (!o->activeInHierarchy()) continue;
    const Vec2 middle = o->worldPosition();
    if (hitTest(middle) == o) return middle;
  }
  return std::nullopt;
}

SceneObject* World::hitTest(Vec2 point) const { return hits_.hit(roots_, geometry_, point); }

SceneObject* World::tap(Vec2 point) {
  SceneObject* hit = hitTest(point);
  if (!hit) {
    animations_.missedTap();
    return nullptr;
  }
  // Copy: a handler may change the bindings' owner state, never the list itself.
  auto bindings = hit->control()->onTap;
  for (const auto& b : bindings) callHandler(*b.target, b.handler);
  return hit;
}

void World::callHandler(Behaviour& target, int handler) {
  const auto& info = target.classInfo();
  info.handlers.at(static_cast<std::size_t>(handler)).call(target);
}

void World::schedule(Behaviour& target, int handler, double delaySeconds) {
  Ticks base = callTime();
  Ticks delay = secondsToTicks(delaySeconds);
  if (delay < 0) delay = 0;
  Call c{base + delay, nextSeq_++, delay == 0 ? frame_ + 1 : frame_,
         &target,      handler,    inScheduledCall_ ? currentCallOrigin_ : origin_};
  calls_.push_back(c);
}

std::optional<Ticks> World::nextCallDue() const {
  std::optional<Ticks> due;
  for (const Call& c : calls_)
    if (!due || c.due < *due) due = c.due;
  return due;
}

bool World::callsPendingFrom(std::int64_t origin) const {
  return std::any_of(calls_.begin(), calls_.end(), [origin](const Call& c) { return c.origin == origin; });
}

void World::post(std::function<void()> work) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back(std::move(work));
}

void World::runPosted() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(postedMutex_);
    work.swap(posted_);
  }
  for (auto& w : work) w();
}

void World::runDueCalls() {
  for (;;) {
    auto best = calls_.end();
    for (auto it = calls_.begin(); it != calls_.end(); ++it) {
      if (it->due > now_ || it->firstFrame > frame_) continue;
      if (best == calls_.end() || it->due < best->due || (it->due == best->due && it->seq < best->seq)) best = it;
    }
    if (best == calls_.end()) return;
    Call c = *best;
    calls_.erase(best);
    inScheduledCall_ = true;
    currentCallDue_ = c.due;
    currentCallOrigin_ = c.origin;
    callHandler(*c.target, c.handler);
    inScheduledCall_ = false;
  }
}

void World::updateMusic() {
  for (SceneObject* o : loopPlayers_) services_.audio.setLooping(*o, *o->audio().loop, o->activeInHierarchy());
}

void World::step(const std::vector<Vec2>& taps) {
  ++frame_;
  now_ = frameEndTime(frame_);
  runPosted();
  for (Vec2 p : taps) tap(p);
  runDueCalls();
  startShownBehaviours();
  // The list does not change during the loop: scene loads wait for step 8.
  for (Behaviour* b : behaviours_)
    if (b->started_ && b->object().activeInHierarchy()) b->update();
  updateMusic();
  if (!pendingLoad_.empty()) {
    std::string next;
    next.swap(pendingLoad_);
    try {
      loadNow(next);
    } catch (const std::exception& e) {
      ++loadErrors_;
      services_.log.line("scene " + next + " cannot be loaded, staying in " + sceneName_ + ": " + e.what());
    }
  }
  services_.prefs.commit();
  if (animations_.step(frame_)) markDirty();
}

}  // namespace er
