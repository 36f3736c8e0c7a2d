#pragma once

namespace er {

struct Clip;
class SceneObject;

// Where the game's sounds go.
class AudioOut {
 public:
  virtual ~AudioOut() = default;
  // "Play once" on the audio player of `player`.
  virtual void playOnce(const SceneObject& player, const Clip& clip) = 0;
  // Starts or stops the looping clip (music) of `player`.
  virtual void setLooping(const SceneObject& player, const Clip& clip, bool playing) = 0;
  // Drops every sound of a player (its object is being unloaded).
  virtual void forget(const SceneObject& player) = 0;
};

}  // namespace er
