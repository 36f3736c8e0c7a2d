#pragma once
#include <functional>
#include <memory>
#include <unordered_map>

#include "core/audio_out.hpp"

namespace er {

// Sound that may start only later: a browser lets a page make sound only
// after the player has touched it. Until `open()` nothing is played (a sound
// of that moment is gone with it) and no audio device is asked for; the
// music that should be playing is remembered and starts when the device
// opens, so the player hears what the game is in the middle of.
class DeferredAudio final : public AudioOut {
 public:
  using Opener = std::function<std::unique_ptr<AudioOut>()>;
  explicit DeferredAudio(Opener opener) : opener_(std::move(opener)) {}

  // Opens the real output (once; later calls do nothing).
  void open();
  bool isOpen() const { return out_ != nullptr; }

  void playOnce(const SceneObject& player, const Clip& clip) override;
  void setLooping(const SceneObject& player, const Clip& clip, bool playing) override;
  void forget(const SceneObject& player) override;

 private:
  Opener opener_;
  std::unique_ptr<AudioOut> out_;
  std::unordered_map<const SceneObject*, const Clip*> loops_;  // before open(): the music that plays
};

}  // namespace er
