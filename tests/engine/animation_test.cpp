// Animations are presentation only: declared with the scene, started by what
// the frame changed, advanced by game time, and never seen by the game: the
// world's state (and so every snapshot, console query and hit test) is the
// same with and without them.
#include "core/animation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scene_object.hpp"
#include "core/world_snapshot.hpp"
#include "model/move_manager.hpp"
#include "render/renderer.hpp"
#include "support/frame_readback.hpp"
#include "support/scene_fixture.hpp"

namespace er::test {
namespace {

// An integer field for a field trigger to watch.
class Counter : public Behaviour {
 public:
  static constexpr const char* kClassName = "Counter";
  int n = 0;
  static void bind(ClassBuilder<Counter>& b) { b.field("n", &Counter::n); }
};

class AnimationTest : public SceneFixture {
 protected:
  AnimationTest() {
    classes_.add<Counter>(Counter::kClassName);
    writeScene("A", "a.json", R"({
      "sprites": {"Dot": {"size": [20, 20], "shapes": [{"rect": [-10, -10, 10, 10], "color": "#ff0000"}]},
                  "Ring": {"size": [20, 20], "shapes": [{"rect": [-10, -10, 10, 10], "color": "#00ff00"}]}},
      "objects": [
        {"name": "Lamp", "pos": [0, 0], "sprite": "Dot"},
        {"name": "Lid", "pos": [100, 0], "sprite": "Dot", "active": false},
        {"name": "Window", "pos": [0, 200], "size": [100, 100], "clip": true, "children": [
          {"name": "Canvas", "size": [0, 0], "children": [
            {"name": "Cell", "pos": [400, 0], "size": [100, 100], "sprite": "Dot"}]}]},
        {"name": "Frame", "pos": [-100, -200], "sprite": "Ring"},
        {"name": "Icon", "pos": [-100, -200], "sprite": "Dot"},
        {"name": "Button", "pos": [150, -300], "size": [40, 40], "button": []},
        {"name": "Gate", "pos": [-150, 300], "sprite": "Dot", "behaviours": {"Counter": {}}}],
      "animations": [
        {"name": "glow", "object": "Lamp", "on": "sprite", "to": ["Ring"], "seconds": 0.5,
         "self": {"x": [0, 30]}, "over": {"sprite": "previous", "alpha": [1, 0]}},
        {"name": "lift", "object": "Lid", "on": "shown", "seconds": 0.3, "self": {"y": [-60, 0]},
         "frames": ["Ring", "Dot"]},
        {"name": "enter", "object": "Cell", "on": "enter", "seconds": 0.4, "self": {"alpha": [0, 1]}},
        {"name": "shake", "object": "Frame", "on": "missed_tap", "seconds": 0.2, "self": {"x": [0, -6, 6, 0]},
         "with": ["Icon"]},
        {"name": "open", "object": "Gate", "on": "field", "field": "Gate.n", "value": 1, "seconds": 0.2,
         "hold": true, "self": {"x": [0, 10]}}]})");
    world().loadNow("A");
    world().step();
  }
  SceneObject& obj(const std::string& name) { return *world().find(name); }
  const Appearance* look(const std::string& name) { return world().animations().appearance(obj(name)); }
  // How a playing run draws the object now (a failure when none plays).
  Appearance drawn(const std::string& name) {
    const Appearance* a = look(name);
    if (!a) {
      ADD_FAILURE() << name << " plays nothing";
      return {};
    }
    return *a;
  }
  Sprite* sprite(const std::string& name) { return assets_.sprite(name); }
};

TEST_F(AnimationTest, ARunStartsOnItsTriggerFollowsGameTimeAndEnds) {
  EXPECT_EQ(look("Lamp"), nullptr) << "nothing plays before anything changed";
  obj("Lamp").image()->setSprite(sprite("Dot"));
  world().step();
  EXPECT_EQ(look("Lamp"), nullptr) << "the same picture is no change";
  obj("Lamp").image()->setSprite(sprite("Ring"));
  world().step();  // the frame that changed it: the run is at its start
  ASSERT_NE(look("Lamp"), nullptr);
  EXPECT_FLOAT_EQ(drawn("Lamp").offset.x, 0);
  EXPECT_EQ(drawn("Lamp").over, sprite("Dot")) << "the picture before the change fades over it";
  for (int f = 1; f < 30; ++f) {
    world().step();
    ASSERT_NE(look("Lamp"), nullptr) << f;
    EXPECT_NEAR(drawn("Lamp").offset.x, 30.0 * f / 30, 0.01) << f;
    EXPECT_NEAR(drawn("Lamp").overAlpha, 1.0 - f / 30.0, 0.01) << f;
    EXPECT_TRUE(world().takeDirty()) << "a playing run draws every frame";
  }
  world().step();
  EXPECT_EQ(look("Lamp"), nullptr) << "0.5 s after its start the run is over";
  EXPECT_TRUE(world().takeDirty()) << "the frame after the run is drawn once more, as the game left it";
  world().step();
  EXPECT_FALSE(world().takeDirty());
  obj("Lamp").image()->setSprite(sprite("Dot"));
  world().step();
  EXPECT_EQ(look("Lamp"), nullptr) << "a change to a sprite not in 'to' starts nothing";
}

TEST_F(AnimationTest, TheSamePlayDrawsTheSameFramesEveryTime) {
  auto play = [&] {
    world().loadNow("A");
    world().step();
    std::vector<float> drawnAt;
    obj("Lamp").image()->setSprite(sprite("Ring"));
    for (int f = 0; f < 40; ++f) {
      world().step();
      if (f == 7) obj("Lamp").image()->setSprite(sprite("Dot"));  // a change mid-run to a sprite not in 'to'
      const Appearance* a = look("Lamp");
      drawnAt.push_back(a ? a->offset.x + 100 * a->overAlpha : -1);
    }
    return drawnAt;
  };
  const std::vector<float> first = play();
  EXPECT_EQ(play(), first);
  EXPECT_NE(first.front(), first.back()) << "the run played and ended";
}

TEST_F(AnimationTest, EachTriggerStartsItsRun) {
  obj("Lid").setActive(true);
  world().step();
  ASSERT_NE(look("Lid"), nullptr);
  EXPECT_FLOAT_EQ(drawn("Lid").offset.y, -60);
  EXPECT_EQ(drawn("Lid").sprite, sprite("Ring")) << "the first half of the frame run";
  for (int f = 0; f < 10; ++f) world().step();
  EXPECT_EQ(drawn("Lid").sprite, sprite("Dot")) << "the second half";

  EXPECT_EQ(look("Cell"), nullptr) << "outside its clipping parent the cell is not in sight";
  obj("Canvas").setLocalPosition({-400, 0, 0});
  world().step();
  ASSERT_NE(look("Cell"), nullptr) << "brought into the window";
  EXPECT_FLOAT_EQ(drawn("Cell").alpha, 0);

  world().tap({150, -300});
  world().step();
  EXPECT_EQ(look("Frame"), nullptr) << "a tap on a control is no missed tap";
  world().tap({0, -390});
  world().step();
  ASSERT_NE(look("Frame"), nullptr) << "a tap that reached nothing";
  ASSERT_NE(look("Icon"), nullptr) << "what lies under the frame shakes with it";
  obj("Frame").setLocalPosition({1000, 0, 0});
  world().step();
  world().tap({0, -390});
  for (int f = 0; f < 13; ++f) world().step();
  EXPECT_EQ(look("Frame"), nullptr) << "off screen, the frame does not shake";
}

TEST_F(AnimationTest, AHeldRunKeepsItsLastLookWhileItsFieldHolds) {
  Counter& c = *obj("Gate").behaviour<Counter>();
  c.n = 2;
  world().step();
  EXPECT_EQ(look("Gate"), nullptr) << "another value";
  c.n = 1;
  for (int f = 0; f < 13; ++f) world().step();
  EXPECT_FLOAT_EQ(drawn("Gate").offset.x, 10) << "over, and held";
  world().takeDirty();
  world().step();
  EXPECT_FALSE(world().takeDirty()) << "a look at rest is not drawn again";
  c.n = 0;
  world().step();
  EXPECT_EQ(look("Gate"), nullptr);
  EXPECT_TRUE(world().takeDirty());
}

TEST_F(AnimationTest, TheGameSeesNothingOfARun) {
  const std::vector<std::string> names{"Lamp", "Lid", "Cell", "Frame", "Icon"};
  auto state = [&] {
    std::string s;
    for (const std::string& n : names) {
      const SceneObject& o = obj(n);
      const Vec2 p = o.worldPosition();
      s += n + " " + std::to_string(p.x) + "," + std::to_string(p.y) + " " + (o.activeSelf() ? "on" : "off") + " " +
           (o.image() ? o.image()->sprite()->name + " " + std::to_string(o.image()->color().a) : "") + "\n";
    }
    return s;
  };
  obj("Lamp").image()->setSprite(sprite("Ring"));
  obj("Lid").setActive(true);
  world().step();
  world().tap({0, -390});
  const std::string before = state();
  const WorldSnapshot snap = takeSnapshot(world());
  for (int f = 0; f < 5; ++f) world().step();
  ASSERT_TRUE(world().animations().playing());
  EXPECT_EQ(state(), before);
  EXPECT_EQ(takeSnapshot(world()).differenceFrom(snap), "the clock") << "only the clock moved on";
  EXPECT_EQ(world().hitTest({0, 0}), nullptr);
}

TEST_F(AnimationTest, TheRendererDrawsTheRunAndTheObjectStaysPut) {
  auto r = makeOffscreenRenderer(400, 800, log_);
  r->draw(world());
  {
    Frame f(*r);
    EXPECT_RGB(f, 200, 400, 255, 0, 0);  // the lamp at the middle
  }
  obj("Lamp").image()->setSprite(sprite("Ring"));
  for (int i = 0; i < 16; ++i) world().step();  // half way: 15 units to the right, the old picture half faded
  r->draw(world());
  {
    Frame f(*r);
    EXPECT_RGB(f, 200 + 20, 400, 0, 255, 0);  // the new picture, moved
    EXPECT_RGB(f, 192, 400, 128, 0, 0);       // the old one half faded in its place
  }
  for (int i = 0; i < 20; ++i) world().step();
  r->draw(world());
  Frame f(*r);
  EXPECT_RGB(f, 200, 400, 0, 255, 0);
  EXPECT_RGB(f, 225, 400, 0, 0, 0);
}

TEST_F(AnimationTest, BadDeclarationsNameTheFileAndTheAnimation) {
  struct Case {
    const char* animation;
    const char* says;
  };
  const std::vector<Case> cases{
      {R"({"name": "n", "object": "Nobody", "on": "sprite", "seconds": 0.3, "self": {"x": [1]}})", "Nobody"},
      {R"({"name": "n", "object": "Lamp", "on": "later", "seconds": 0.3, "self": {"x": [1]}})", "on"},
      {R"({"name": "n", "object": "Lamp", "on": "sprite", "seconds": 3, "self": {"x": [1]}})", "seconds"},
      {R"({"name": "n", "object": "Lamp", "on": "shown", "seconds": 0.3, "over": {"sprite": "previous"}})", "previous"},
      {R"({"name": "n", "object": "Lamp", "on": "sprite", "seconds": 0.3})", "draws nothing"},
      {R"({"name": "n", "object": "Lamp", "on": "sprite", "seconds": 0.3, "self": {"z": [1]}})", "unknown key"},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string scene = "B" + std::to_string(i++);
    writeScene(scene, "b.json",
               R"({"sprites": {")" + scene + R"(": {"size": [1, 1]}}, "objects": [{"name": "Lamp", "sprite": ")" +
                   scene + R"("}], "animations": [)" + c.animation + "]}");
    try {
      world().loadNow(scene);
      ADD_FAILURE() << c.animation << " loaded";
    } catch (const std::exception& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("b.json: animation 'n'"), std::string::npos) << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace er::test
