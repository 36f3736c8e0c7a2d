#include "audio/deferred_audio.hpp"

namespace er {

void DeferredAudio::open() {
  if (out_ || !opener_) return;
  out_ = opener_();
  // Cleared even when the opener returned null, so it is never tried twice.
  opener_ = nullptr;
  if (!out_) return;
  for (auto [player, clip] : loops_) out_->setLooping(*player, *clip, true);
  loops_.clear();
}

void DeferredAudio::playOnce(const SceneObject& player, const Clip& clip) {
  if (out_) out_->playOnce(player, clip);
}

void DeferredAudio::setLooping(const SceneObject& player, const Clip& clip, bool playing) {
  if (out_) {
    out_->setLooping(player, clip, playing);
  } else if (playing) {
    loops_[&player] = &clip;
  } else {
    loops_.erase(&player);
  }
}

void DeferredAudio::forget(const SceneObject& player) {
  if (out_)
    out_->forget(player);
  else
    loops_.erase(&player);
}

}  // namespace er
