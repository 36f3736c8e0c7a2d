// Presses as phone buttons work: pressed while down, acting when the finger
// lifts inside the control, cancelled by sliding off; Esc and Backspace tap
// the back control where it can be tapped; a pressed control looks pressed.
#include "core/press.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/scene_object.hpp"
#include "render/renderer.hpp"
#include "rooms/move_manager.hpp"
#include "support/frame_readback.hpp"
#include "support/load_error.hpp"
#include "support/scene_fixture.hpp"

namespace er::test {
namespace {

// Counts the taps that reach it. The scene holds two of these on separate objects, so a test can
// tell which button acted.
class Counter : public Behaviour {
 public:
  static constexpr const char* kClassName = "Counter";
  int taps = 0;
  void Tap() { ++taps; }
  // The scene's buttons name this handler as "Counts.Tap" or "LeftCounts.Tap"; a name not bound
  // here would make the scene fail to load.
  static void bind(ClassBuilder<Counter>& b) { b.state("taps", &Counter::taps).handler("Tap", &Counter::Tap); }
};

// Two buttons side by side, 100 x 100 units: "Left" at x -60, "Right" at x 60,
// and a back control "Back" at the bottom with a cover that can hide it.
constexpr const char* kScene = R"({
  "sprites": {"white": {"size": [10, 10], "shapes": [{"rect": [-5, -5, 5, 5], "color": "#ffffff"}]},
              "blue": {"size": [10, 10], "shapes": [{"rect": [-5, -5, 5, 5], "color": "#0000ff"}]}},
  "objects": [
    {"name": "Counts", "behaviours": {"Counter": {}}},
    {"name": "LeftCounts", "behaviours": {"Counter": {}}},
    {"name": "Left", "pos": [-60, 0], "size": [100, 100], "sprite": "white", "button": ["LeftCounts.Tap"],
     "children": [{"name": "LeftMark", "pos": [0, 0], "size": [20, 20], "sprite": "white"}]},
    {"name": "Right", "pos": [60, 0], "size": [100, 100], "sprite": "white", "pressed_sprite": "blue",
     "button": ["Counts.Tap"]},
    {"name": "Back", "pos": [0, -300], "size": [100, 50], "sprite": "white", "button": ["Counts.Tap"]},
    {"name": "SecondBack", "pos": [150, -300], "size": [50, 50], "sprite": "white", "button": ["Counts.Tap"]},
    {"name": "Cover", "pos": [0, -300], "size": [110, 60], "active": false, "blocks_taps": true}
  ],
  "keys": {"back": ["Back", "SecondBack"]}
})";

class PressTest : public SceneFixture {
 protected:
  // The class is registered before the load because the scene's objects name Counter as a
  // behaviour. Each test then starts with "S" loaded and both counts at 0.
  PressTest() {
    classes_.add<Counter>("Counter");
    writeScene("S", "10.json", kScene);
    world().loadNow("S");
  }
  // Also rises for "Back" and "SecondBack", which are bound to the same "Counts" object as
  // "Right".
  int rightTaps() { return world().find("Counts")->behaviour<Counter>()->taps; }
  int leftTaps() { return world().find("LeftCounts")->behaviour<Counter>()->taps; }
  // Looks the object up anew on each call, so the result belongs to the scene load current at that
  // moment.
  const SceneObject* named(const std::string& n) { return world().find(n); }
};

// Plays each case as a series of finger events, one frame per event, and compares how far the two
// counts moved.
TEST_F(PressTest, ActsOnReleaseInsideAndCancelsWhenTheFingerSlidesOff) {
  using P = std::optional<Vec2>;
  struct Move {
    char kind;  // 'd' down, 'm' move, 'u' up
    // Empty when the finger is on the letterbox bars, where there is no scene point.
    P at;
  };
  struct Case {
    std::string what;
    std::vector<Move> moves;
    // Taps added by this case alone, not running totals.
    int rightTaps, leftTaps;
  };
  // "Right" spans x 10 to 110 and y -50 to 50, so (100, 40) is still inside it. "Left" spans x
  // -110 to -10, and (0, 200) lies above both.
  const P right{Vec2{60, 0}}, rightEdge{Vec2{100, 40}}, left{Vec2{-60, 0}}, wall{Vec2{0, 200}}, bars{};
  // Sliding off ends the press for good: in "slide off and back in" the finger lifts inside
  // "Right", yet no tap is expected.
  const std::vector<Case> cases = {
      {"down and up inside", {{'d', right}, {'u', right}}, 1, 0},
      {"moving inside keeps the press", {{'d', right}, {'m', rightEdge}, {'u', rightEdge}}, 1, 0},
      {"up on another control", {{'d', right}, {'u', left}}, 0, 0},
      {"slide off and back in", {{'d', right}, {'m', left}, {'m', right}, {'u', right}}, 0, 0},
      {"slide onto bare wall", {{'d', right}, {'m', wall}, {'u', wall}}, 0, 0},
      {"lifted on the letterbox bars", {{'d', right}, {'u', bars}}, 0, 0},
      {"down on bare wall, up on a control", {{'d', wall}, {'u', right}}, 0, 0},
      {"two presses", {{'d', left}, {'u', left}, {'d', left}, {'u', left}}, 0, 2},
  };
  // The scene is not reloaded between cases, so the counters run on and each case is measured from
  // where the last one ended.
  int rightBefore = 0, leftBefore = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Move& m : c.moves) {
      std::vector<Vec2> taps;
      if (m.kind == 'd') pressDown(world(), m.at);
      if (m.kind == 'm') pressMove(world(), m.at);
      // Lifting only yields the point to tap, or nothing if the press was cancelled. The handler
      // runs when that point is passed to the step below.
      if (m.kind == 'u')
        if (auto tap = pressUp(world(), m.at)) taps.push_back(*tap);
      // A frame runs after every event, including those without a tap, so a press also has to last
      // across frames.
      world().step(taps);
    }
    EXPECT_EQ(world().pressed(), nullptr);  // every press has ended
    EXPECT_EQ(rightTaps() - rightBefore, c.rightTaps);
    EXPECT_EQ(leftTaps() - leftBefore, c.leftTaps);
    rightBefore = rightTaps();
    leftBefore = leftTaps();
  }
}

TEST_F(PressTest, PressedWhileDownAndEndedWhenTheControlGoes) {
  pressDown(world(), Vec2{60, 0});
  EXPECT_EQ(world().pressed(), named("Right"));
  EXPECT_EQ(rightTaps(), 0);  // nothing acts on press
  world().step();
  EXPECT_EQ(world().pressed(), named("Right"));
  // The control is hidden while the finger is down: lifting does nothing.
  world().find("Right")->setActive(false);
  // The point is still where "Right" was, so only the hiding can have ended the press.
  EXPECT_EQ(pressUp(world(), Vec2{60, 0}), std::nullopt);
  // A scene load ends a press.
  pressDown(world(), Vec2{-60, 0});
  // Without a press under way here, finding none after the load would prove nothing.
  ASSERT_EQ(world().pressed(), named("Left"));
  // Loading the same scene puts a new "Left" under the finger, and the press must not pass on to
  // it.
  world().loadNow("S");
  EXPECT_EQ(world().pressed(), nullptr);
  EXPECT_EQ(pressUp(world(), Vec2{-60, 0}), std::nullopt);
}

TEST_F(PressTest, BackKeysTapTheFirstBackControlThatCanBeTapped) {
  struct Case {
    std::string what;
    bool backShown, coverShown, secondShown;
    std::optional<Vec2> tapsAt;
  };
  const std::vector<Case> cases = {
      {"the back control", true, false, true, Vec2{0, -300}},
      {"covered: the next one", true, true, true, Vec2{150, -300}},
      {"hidden: the next one", false, false, true, Vec2{150, -300}},
      {"none can be tapped", true, true, false, std::nullopt},
  };
  // Visibility carries over from case to case, so each one sets all three objects. "Cover" spans x
  // -55 to 55 and hides "Back" completely, but stays clear of "SecondBack", which starts at x 125.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world().find("Back")->setActive(c.backShown);
    world().find("Cover")->setActive(c.coverShown);
    world().find("SecondBack")->setActive(c.secondShown);
    auto at = world().backKeyPoint();
    // Stops the test on a mismatch, so the expected point can be read below whenever there is an
    // actual one.
    ASSERT_EQ(at.has_value(), c.tapsAt.has_value());
    if (at) {
      EXPECT_EQ(at->x, c.tapsAt->x);
      EXPECT_EQ(at->y, c.tapsAt->y);
      const int before = rightTaps();
      // Both back controls add to the same count, so this shows that the point works as a tap; the
      // coordinates above show which control it belongs to.
      world().step({*at});
      EXPECT_EQ(rightTaps(), before + 1);
    }
  }
}

// Covers both looks: "Left" has no pressed picture and is darkened, while "Right" names "blue" as
// its pressed_sprite.
TEST_F(PressTest, ThePressedControlIsDrawnDarkenedOrWithItsPressedPicture) {
  auto r = makeOffscreenRenderer(400, 800, log_);
  // At 400 x 800, logical (x, y) is pixel (x + 200, 400 - y).
  auto shot = [&] {
    r->draw(world());
    return std::make_unique<Frame>(*r);
  };
  auto f = shot();
  // Pixel 120 is logical x -80: inside "Left" but outside its mark, which spans -70 to -50. Pixel
  // 140 is the mark's centre and pixel 280 is x 80, inside "Right".
  EXPECT_RGB(*f, 120, 400, 255, 255, 255);  // Left
  EXPECT_RGB(*f, 140, 400, 255, 255, 255);  // its mark
  EXPECT_RGB(*f, 280, 400, 255, 255, 255);  // Right
  pressDown(world(), Vec2{-60, 0});
  // No step has run since the press, yet the world must already report that it needs drawing.
  EXPECT_TRUE(world().takeDirty());
  f = shot();
  // 179 is about 70% of 255. The mark has the same value as the button around it, so it is
  // darkened once, not twice.
  EXPECT_RGB(*f, 120, 400, 179, 179, 179);  // darkened, with what lies on it
  EXPECT_RGB(*f, 140, 400, 179, 179, 179);
  EXPECT_RGB(*f, 280, 400, 255, 255, 255);
  // This ends the press on "Left" without starting one on "Right", though the finger is now over
  // it; that takes the new press below.
  pressMove(world(), Vec2{60, 0});  // slid off: no longer pressed
  pressDown(world(), Vec2{60, 0});
  f = shot();
  EXPECT_RGB(*f, 120, 400, 255, 255, 255);
  // Full blue: the pressed picture replaces the darkening and is not dimmed as well.
  EXPECT_RGB(*f, 280, 400, 0, 0, 255);  // its pressed picture
  // The returned tap is dropped because only the look after release matters here.
  pressUp(world(), Vec2{60, 0});
  f = shot();
  EXPECT_RGB(*f, 280, 400, 255, 255, 255);
}

TEST_F(PressTest, BackKeysMustNameControls) {
  struct Case {
    std::string keys, says;
  };
  const std::vector<Case> cases = {
      {R"({"back": ["Nobody"]})", "Nobody"},
      {R"({"back": ["Counts"]})", "'Counts' is not a control"},
      {R"({"back": "Left"})", "expected a list of control names"},
      {R"({"menu": ["Left"]})", "unknown key 'menu'"},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const std::string scene = "K" + std::to_string(i++);
    writeScene(scene, "10.json",
               R"({"objects": [{"name": "Counts", "behaviours": {"Counter": {}}},
                   {"name": "Left", "size": [10, 10], "button": ["Counts.Tap"]}], "keys": )" +
                   c.keys + "}");
    const std::string what = loadError(world(), scene);
    ASSERT_FALSE(what.empty()) << "loaded";
    EXPECT_NE(what.find("scenes/" + scene + "/10.json"), std::string::npos) << what;
    EXPECT_NE(what.find(c.says), std::string::npos) << what;
  }
}

TEST(GameBackKeys, GoWhereTheBackControlGoesAndWaitWhileItIsCovered) {
  ShippedGame game;
  World& world = game.world();
  Rooms& moves = game.behaviourOn<Rooms>("MoveManager");
  struct Case {
    std::string from, to;
  };
  for (const Case& c : {Case{"TUKUE", "MAE"}, Case{"KOHIPASS", "TUKUE2"}, Case{"MAE", "USIRO"}}) {
    SCOPED_TRACE(c.from);
    moves.wallNo = c.from;
    moves.Display();
    world.step();
    auto at = world.backKeyPoint();
    ASSERT_TRUE(at);
    world.step({*at});
    EXPECT_EQ(moves.wallNo, c.to);
  }
  // While a sequence runs the back control is covered: the keys do nothing.
  moves.backBlocked = 1;
  world.step();
  EXPECT_EQ(world.backKeyPoint(), std::nullopt);
}

}  // namespace
}  // namespace er::test
