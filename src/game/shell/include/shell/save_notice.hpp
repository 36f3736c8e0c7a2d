#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

#include "base/ticks.hpp"
#include "core/world.hpp"
#include "save/pref_store.hpp"

namespace er {

class SceneObject;

// What the player reads when saving stops or comes back, or when a damaged
// save was set aside.
std::string_view saveNoticeText(SaveNotice notice);

// The scenes with a small notice over each: when the preference store raises
// a notice, or a scene asked for during play cannot be loaded (the game stays
// where it was), a toast with its text shows near the top of the screen for a few
// seconds of game time (several notices in turn). It is drawn over the game
// and the adverts and never takes a tap. Wrap the outermost scene source.
class SaveNoticeLayer final : public SceneSource {
 public:
  static constexpr const char* kToast = "SaveNotice";  // the toast's object
  static constexpr double kSeconds = 3.5;              // how long one notice shows

  explicit SaveNoticeLayer(SceneSource& inner) : inner_(inner) {}
  void build(World& world, std::string_view sceneName, SceneBuild& out) override;

  // Per frame, from the layer's behaviour: takes the store's notices and
  // shows or hides the toast.
  void frame(World& world, SceneObject& toast);

 private:
  SceneSource& inner_;
  // Kept across scene loads, so a notice is not lost when the scene changes.
  std::deque<std::size_t> waiting_;  // rows of the notice table
  bool showing_ = false;
  std::size_t current_ = 0;
  Ticks until_ = 0;
  std::int64_t loadErrorsSeen_ = 0;
};

}  // namespace er
