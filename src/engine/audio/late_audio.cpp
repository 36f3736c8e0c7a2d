/*
 * Remembers loops by player and clip together until a device arrives, so one player can have
 * several on; a stop is stored as false.
 */
#include "audio/late_audio.hpp"

namespace er {

void LateAudio::open(std::unique_ptr<AudioOut> device) {
  device_ = std::move(device);
  // After a null device loops_ is kept, so a later open() can still start the music.
  if (!device_) return;
  for (const auto& [key, playing] : loops_)
    if (playing) device_->setLooping(*key.first, *key.second, true);
  loops_.clear();
}

void LateAudio::playOnce(const SceneObject& player, const Clip& clip) {
  if (device_) device_->playOnce(player, clip);
}

void LateAudio::setLooping(const SceneObject& player, const Clip& clip, bool playing) {
  if (device_) device_->setLooping(player, clip, playing);
  else loops_[{&player, &clip}] = playing;
}

void LateAudio::forget(const SceneObject& player) {
  if (device_) {
    device_->forget(player);
    return;
  }
  for (auto it = loops_.begin(); it != loops_.end();)
    it = it->first.first == &player ? loops_.erase(it) : std::next(it);
}

}  // namespace er
