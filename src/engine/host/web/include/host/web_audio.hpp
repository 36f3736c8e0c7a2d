#pragma once
#include <unordered_map>

#include "core/audio_out.hpp"

namespace er {

class DeferredAudio;

// The web page's sound: the music loops (clips from files) play through the
// browser's own audio (page/music.js: decoded once, looped by the browser,
// started after the player's first touch and after the file has arrived,
// for music the page fetches after start-up), the sound effects and
// synthesised clips through the mixer (`effects`, opened at the first touch).
// The mixer's processing is asked to rest while no effect plays, and all
// sound stops while the page is hidden (page/music.js).
class WebAudio final : public AudioOut {
 public:
  explicit WebAudio(DeferredAudio& effects) : effects_(effects) {}

  void playOnce(const SceneObject& player, const Clip& clip) override;
  void setLooping(const SceneObject& player, const Clip& clip, bool playing) override;
  void forget(const SceneObject& player) override;

 private:
  DeferredAudio& effects_;
  std::unordered_map<const SceneObject*, const Clip*> loops_;  // the music each player plays now
};

}  // namespace er
