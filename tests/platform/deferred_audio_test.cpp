// Sound that waits for the player's first touch: nothing is played and no
// device is opened before it; the music that should be playing then starts;
// afterwards every call goes straight through.
#include "audio/deferred_audio.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/assets.hpp"
#include "core/scene_object.hpp"
#include "support/game_world.hpp"

namespace er::test {
namespace {

// Writes down every call it gets, in order.
class CallLog final : public AudioOut {
 public:
  explicit CallLog(std::vector<std::string>& out) : out_(out) {}
  void playOnce(const SceneObject& p, const Clip& c) override { out_.push_back("once " + p.name() + " " + c.name); }
  void setLooping(const SceneObject& p, const Clip& c, bool on) override {
    out_.push_back(std::string(on ? "loop " : "stop ") + p.name() + " " + c.name);
  }
  void forget(const SceneObject& p) override { out_.push_back("forget " + p.name()); }

 private:
  std::vector<std::string>& out_;
};

class DeferredAudioTest : public ::testing::Test {
 protected:
  GameWorld game{TempContent{"deferred-audio"}};
  SceneObject music{game.world(), "Music"};
  SceneObject room{game.world(), "Room"};
  SceneObject menu{game.world(), "Menu"};
  Clip theme = named("theme"), rain = named("rain"), click = named("click");
  static Clip named(const char* name) {
    Clip c;
    c.name = name;
    return c;
  }
  std::vector<std::string> calls;
  int opened = 0;
  DeferredAudio audio{[this] {
    ++opened;
    return std::make_unique<CallLog>(calls);
  }};
};

TEST_F(DeferredAudioTest, BeforeTheTouchNothingPlaysAndTheMusicOfThatMomentStartsWithIt) {
  audio.playOnce(room, click);
  audio.setLooping(music, theme, true);
  audio.setLooping(room, rain, true);
  audio.setLooping(room, rain, false);  // stopped again before the touch
  audio.setLooping(menu, rain, true);
  audio.forget(menu);                   // its object went
  audio.setLooping(music, rain, true);  // the same player changed its music
  EXPECT_EQ(opened, 0);
  EXPECT_FALSE(audio.isOpen());

  audio.open();
  EXPECT_TRUE(audio.isOpen());
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(calls, std::vector<std::string>{"loop Music rain"});
}

TEST_F(DeferredAudioTest, AfterTheTouchEveryCallGoesThroughAndTheDeviceOpensOnce) {
  audio.open();
  audio.open();
  audio.playOnce(room, click);
  audio.setLooping(music, theme, true);
  audio.setLooping(music, theme, false);
  audio.forget(room);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"once Room click", "loop Music theme", "stop Music theme", "forget Room"}));
}

}  // namespace
}  // namespace er::test
