#include "core/animation.hpp"

#include <algorithm>
#include <cmath>

#include "core/scene_object.hpp"

namespace er {

bool inSight(const SceneObject& o) {
  if (!o.activeInHierarchy()) return false;
  const Vec2 middle = o.worldPosition();
  if (!kScreenRect.contains(middle)) return false;
  for (const SceneObject* p = o.parent(); p; p = p->parent())
    if (p->clipsChildren() && !p->worldRect().contains(middle)) return false;
  return true;
}

void AnimationPlayer::set(std::vector<AnimationDef> defs) {
  defs_ = std::move(defs);
  watch_.assign(defs_.size(), Watch{});
  runs_.clear();
  looks_.clear();
  missed_ = false;
}

bool AnimationPlayer::animated(const SceneObject& o) const {
  for (const AnimationDef& d : defs_) {
    if (d.object == &o) return true;
    if (std::find(d.with.begin(), d.with.end(), &o) != d.with.end()) return true;
  }
  return false;
}

float AnimationPlayer::eased(AnimationDef::Ease e, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (e) {
    case AnimationDef::Ease::Linear:
      return t;
    case AnimationDef::Ease::Out:
      return 1 - (1 - t) * (1 - t);
    case AnimationDef::Ease::InOut:
      return t * t * (3 - 2 * t);
  }
  return t;
}

namespace {

// Keys evenly spaced over 0..1: where `t` falls, and how far between keys.
void between(std::size_t n, float t, std::size_t& i, float& f) {
  const float at = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(n - 1);
  i = std::min(static_cast<std::size_t>(at), n - 2);
  f = at - static_cast<float>(i);
}

}  // namespace

float AnimationPlayer::value(const std::vector<float>& keys, float t, float otherwise) {
  if (keys.empty()) return otherwise;
  if (keys.size() == 1) return keys.front();
  std::size_t i;
  float f;
  between(keys.size(), t, i, f);
  return keys[i] + (keys[i + 1] - keys[i]) * f;
}

Rect AnimationPlayer::value(const std::vector<Rect>& keys, float t) {
  if (keys.empty()) return Rect{0, 0, 1, 1};
  if (keys.size() == 1) return keys.front();
  std::size_t i;
  float f;
  between(keys.size(), t, i, f);
  const Rect& a = keys[i];
  const Rect& b = keys[i + 1];
  auto mix = [f](float p, float q) { return p + (q - p) * f; };
  return Rect{mix(a.left, b.left), mix(a.bottom, b.bottom), mix(a.right, b.right), mix(a.top, b.top)};
}

void AnimationPlayer::start(std::size_t def, std::int64_t now, const Sprite* previous, const Sprite* current) {
  const AnimationDef& d = defs_[def];
  // A run of the same animation that is still playing gives way to the new one.
  runs_.erase(std::remove_if(runs_.begin(), runs_.end(), [def](const Run& r) { return r.def == def; }), runs_.end());
  Run r{def, now, previous, current, {}, false};
  const Vec2 at = d.object->worldPosition();
  for (const SceneObject* w : d.with) {
    const Vec2 p = w->worldPosition();
    if (w->activeInHierarchy() && std::abs(p.x - at.x) < 1 && std::abs(p.y - at.y) < 1) r.with.push_back(w);
  }
  runs_.push_back(std::move(r));
}

namespace {

const SceneObject& watched(const AnimationDef& d) { return d.watch ? *d.watch : *d.object; }

const Sprite* spriteOf(const SceneObject& o) { return o.image() ? o.image()->sprite() : nullptr; }

bool atValue(const AnimationDef& d) {
  if (d.intField) return *d.intField == d.intValue;
  if (d.textField) return *d.textField == d.textValue;
  return false;
}

}  // namespace

bool AnimationPlayer::stillHolds(const Run& r) const {
  const AnimationDef& d = defs_[r.def];
  const SceneObject& w = watched(d);
  switch (d.on) {
    case AnimationDef::Trigger::SpriteChange:
      return spriteOf(w) == r.current;
    case AnimationDef::Trigger::Shown:
      return w.activeInHierarchy();
    case AnimationDef::Trigger::Enter:
      return inSight(w);
    case AnimationDef::Trigger::Field:
      return atValue(d);
    case AnimationDef::Trigger::MissedTap:
      return false;
  }
  return false;
}

namespace {

// How many frames a run lasts.
std::int64_t framesOf(const AnimationDef& d) {
  return std::max<std::int64_t>(1, std::llround(d.seconds * kFramesPerSecond));
}

}  // namespace

bool AnimationPlayer::step(std::int64_t now) {
  const bool missed = missed_;
  missed_ = false;
  bool changed = false;
  for (std::size_t i = 0; i < defs_.size(); ++i) {
    const AnimationDef& d = defs_[i];
    const SceneObject& wo = watched(d);
    Watch& w = watch_[i];
    const Sprite* sprite = spriteOf(wo);
    const Sprite* own = spriteOf(*d.object);
    const bool shown = wo.activeInHierarchy();
    const bool sight =
        (d.on == AnimationDef::Trigger::Enter || d.on == AnimationDef::Trigger::MissedTap) && inSight(wo);
    const bool value = d.on == AnimationDef::Trigger::Field && atValue(d);
    if (!w.seen && d.fromStart && value) {
      start(i, now, own, own);
      changed = true;
    } else if (w.seen) {
      bool go = false;
      switch (d.on) {
        case AnimationDef::Trigger::SpriteChange:
          go = sprite != w.sprite && (d.to.empty() || std::find(d.to.begin(), d.to.end(), sprite) != d.to.end());
          break;
        case AnimationDef::Trigger::Shown:
          go = shown && !w.shown;
          break;
        case AnimationDef::Trigger::Enter:
          go = sight && !w.inSight;
          break;
        case AnimationDef::Trigger::MissedTap:
          go = missed && sight;
          break;
        case AnimationDef::Trigger::Field:
          go = value && !w.atValue;
          break;
      }
      if (go) {
        start(i, now, d.on == AnimationDef::Trigger::SpriteChange && d.watch == nullptr ? w.sprite : own, own);
        changed = true;
      }
    }
    w = Watch{sprite, shown, sight, value, true};
  }

  looks_.clear();
  for (Run& r : runs_) {
    if (now - r.start < framesOf(defs_[r.def])) continue;
    const bool keep = defs_[r.def].hold && stillHolds(r);
    if (!keep || !r.held) changed = true;  // ended, or came to rest
    r.held = keep;
    if (!keep) r.def = defs_.size();  // gone
  }
  runs_.erase(std::remove_if(runs_.begin(), runs_.end(), [&](const Run& r) { return r.def >= defs_.size(); }),
              runs_.end());
  for (const Run& r : runs_) {
    if (!r.held) changed = true;
    const AnimationDef& d = defs_[r.def];
    const float raw =
        r.held
            ? 1.0f
            : static_cast<float>(std::min(1.0, static_cast<double>(now - r.start) / static_cast<double>(framesOf(d))));
    const float t = eased(d.ease, raw);
    Appearance a;
    a.offset = Vec2{value(d.self.x, t, 0), value(d.self.y, t, 0)};
    a.alpha = value(d.self.alpha, t, 1);
    a.crop = value(d.self.crop, t);
    a.cropped = !d.self.crop.empty();
    if (!d.frames.empty()) {
      const auto n = d.frames.size();
      a.sprite =
          d.frames[std::min(n - 1, static_cast<std::size_t>(std::clamp(raw, 0.0f, 1.0f) * static_cast<float>(n)))];
    }
    a.over = d.overPrevious ? r.previous : d.overSelf ? r.current : d.overSprite;
    a.overOffset = Vec2{value(d.over.x, t, 0), value(d.over.y, t, 0)};
    a.overAlpha = value(d.over.alpha, t, 1);
    a.overCrop = value(d.over.crop, t);
    a.overCropped = !d.over.crop.empty();
    looks_[d.object] = a;
    Appearance follower;
    follower.offset = a.offset;
    follower.alpha = a.alpha;
    for (const SceneObject* w : r.with) looks_[w] = follower;
  }
  return changed;
}

}  // namespace er
