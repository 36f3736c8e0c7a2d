#pragma once
// Sound that starts after the first frame: opening the audio device takes
// tens of milliseconds, so the window opens it once the first picture is on
// screen. Until then one-shot sounds are dropped and the music that should
// play is remembered; it starts when the device is opened.
#include <map>
#include <memory>
#include <utility>

#include "core/audio_out.hpp"

namespace er {

class LateAudio final : public AudioOut {
 public:
  // From now on every sound goes to `device`; the music that is on starts.
  void open(std::unique_ptr<AudioOut> device);
  bool opened() const { return device_ != nullptr; }

  void playOnce(const SceneObject& player, const Clip& clip) override;
  void setLooping(const SceneObject& player, const Clip& clip, bool playing) override;
  void forget(const SceneObject& player) override;

 private:
  std::unique_ptr<AudioOut> device_;
  std::map<std::pair<const SceneObject*, const Clip*>, bool> loops_;  // until opened
};

}  // namespace er
