// Sound that starts after the first frame (the desktop window opens the
// device then, through DeferredAudio): the music that should be playing
// when the device opens starts then, music stopped or forgotten meanwhile
// stays silent, one-shots before the device are dropped, and everything
// after it goes straight through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/deferred_audio.hpp"
#include "content/assets.hpp"
#include "core/scene_object.hpp"
#include "support/scene_fixture.hpp"

namespace er::test {
namespace {

// Writes down every call: "once P C", "loop P C on|off", "forget P".
class Journal final : public AudioOut {
 public:
  explicit Journal(std::vector<std::string>& out) : out_(out) {}
  void playOnce(const SceneObject& p, const Clip& c) override { out_.push_back("once " + p.name() + " " + c.name); }
  void setLooping(const SceneObject& p, const Clip& c, bool on) override {
    out_.push_back("loop " + p.name() + " " + c.name + (on ? " on" : " off"));
  }
  void forget(const SceneObject& p) override { out_.push_back("forget " + p.name()); }

 private:
  std::vector<std::string>& out_;
};

Clip named(const std::string& n) {
  Clip c;
  c.name = n;
  return c;
}

using LateAudioTest = SceneFixture;  // the desktop window's use of DeferredAudio

TEST_F(LateAudioTest, MusicThatIsOnWhenTheDeviceOpensStarts) {
  SceneObject title(world(), "Title"), shop(world(), "Shop"), gone(world(), "Gone");
  const Clip theme = named("theme"), tune = named("tune"), tap = named("tap"), old = named("old");
  std::vector<std::string> heard;
  DeferredAudio audio([&] { return std::make_unique<Journal>(heard); });
  audio.playOnce(title, tap);            // before the device: dropped
  audio.setLooping(title, theme, true);  // on at open: starts
  audio.setLooping(shop, tune, true);
  audio.setLooping(shop, tune, false);  // stopped again: stays silent
  audio.setLooping(gone, old, true);
  audio.forget(gone);  // its object went: silent
  audio.open();
  EXPECT_EQ(heard, (std::vector<std::string>{"loop Title theme on"}));

  heard.clear();
  audio.playOnce(shop, tap);
  audio.setLooping(title, theme, false);
  audio.forget(shop);
  EXPECT_EQ(heard, (std::vector<std::string>{"once Shop tap", "loop Title theme off", "forget Shop"}));
}

}  // namespace
}  // namespace er::test
