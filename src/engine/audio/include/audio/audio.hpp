#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/audio_out.hpp"

namespace er {

struct Clip;
class SceneObject;
class Log;

// The silent backend of headless runs: it records which clip each player played.
class RecordingAudio final : public AudioOut {
 public:
  struct Played {
    std::string player;
    std::string clip;
  };
  void playOnce(const SceneObject& player, const Clip& clip) override;
  void setLooping(const SceneObject& player, const Clip& clip, bool playing) override;
  void forget(const SceneObject&) override {}
  std::vector<Played> drain();

 private:
  std::vector<Played> played_;
};

// Real sound through SDL_mixer; clips are synthesised from their recipes (or
// read from WAV) once and cached. Falls back to silence, with one log line,
// when no audio device can be opened.
std::unique_ptr<AudioOut> makeMixerAudio(Log& log);

}  // namespace er
