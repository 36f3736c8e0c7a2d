// The frame is drawn only when something visible changed: every change to how
// an object looks marks it, a still frame and a write of the value already
// there do not.
#include <functional>
#include <string>
#include <vector>

#include "core/scene_object.hpp"
#include "support/scene_fixture.hpp"

namespace er::test {
namespace {

// Steps every frame; moves its object one unit a frame while `moving`.
class Walker : public Behaviour {
 public:
  static constexpr const char* kClassName = "Walker";
  int steps = 0;
  // Off by default, so a loaded scene stands still until a case switches it on from the test;
  // bind() exposes only steps.
  bool moving = false;
  void update() override {
    ++steps;
    if (moving) {
      Vec3 p = object().localPosition();
      object().setLocalPosition({p.x + 1, p.y, p.z});
    }
  }
  static void bind(ClassBuilder<Walker>& b) { b.state("steps", &Walker::steps); }
};

class RedrawTest : public SceneFixture {
 protected:
  RedrawTest() {
    classes_.add<Walker>(Walker::kClassName);
    // Panel's values here are the ones the "same" cases write back: place (0, 0), size 100 by 50,
    // white, Dot and "Shut". Change one here and its case becomes a real change. Dot and Ring
    // share a size, so swapping them changes the picture alone.
    writeScene("A", "a.json", R"({
      "sprites": {"Dot": {"size": [9, 9]}, "Ring": {"size": [9, 9]}},
      "objects": [
        {"name": "Panel", "pos": [0, 0], "size": [100, 50], "sprite": "Dot", "color": [1, 1, 1, 1],
         "label": "Shut", "behaviours": {"Walker": {}}},
        {"name": "Frame", "pos": [0, 200], "size": [300, 300]},
        {"name": "Hidden", "active": false, "size": [10, 10], "label": "Later"}]})");
  }

 public:  // for the cases' lambdas
  // The lambdas take a RedrawTest&, and a test body, being in a class derived from it, cannot
  // reach protected members through such a reference.
  SceneObject& obj(const std::string& name) { return *world().find(name); }
  Sprite* sprite(const std::string& name) { return assets_.sprite(name); }
};

TEST_F(RedrawTest, AVisibleChangeMarksTheFrameAndAStillFrameDoesNot) {
  struct Case {
    const char* change;
    std::function<void(RedrawTest&)> apply;
    bool redraws;
  };
  const std::vector<Case> cases = {
      {"nothing (the walker steps in place)", [](RedrawTest&) {}, false},
      {"hidden", [](RedrawTest& t) { t.obj("Panel").setActive(false); }, true},
      {"a hidden object shown", [](RedrawTest& t) { t.obj("Hidden").setActive(true); }, true},
      {"moved",
       [](RedrawTest& t) {
         t.obj("Panel").setLocalPosition({5, 0, 0});
       },
       true},
      {"moved by its per-frame step", [](RedrawTest& t) { t.obj("Panel").behaviour<Walker>()->moving = true; }, true},
      {"resized",
       [](RedrawTest& t) {
         t.obj("Panel").setSize({120, 50});
       },
       true},
      {"recoloured",
       [](RedrawTest& t) {
         t.obj("Panel").image()->setColor(Color{1, 0, 0, 1});
       },
       true},
      {"a new picture", [](RedrawTest& t) { t.obj("Panel").image()->setSprite(t.sprite("Ring")); }, true},
      {"relabelled", [](RedrawTest& t) { t.obj("Panel").setLabel("Open"); }, true},
      {"moved under another object", [](RedrawTest& t) { t.obj("Panel").setParent(&t.obj("Frame")); }, true},
      {"clipping its children", [](RedrawTest& t) { t.obj("Frame").setClipsChildren(true); }, true},
      {"shown again", [](RedrawTest& t) { t.obj("Panel").setActive(true); }, false},
      {"the same place",
       [](RedrawTest& t) {
         t.obj("Panel").setLocalPosition({0, 0, 0});
       },
       false},
      {"the same size",
       [](RedrawTest& t) {
         t.obj("Panel").setSize({100, 50});
       },
       false},
      {"the same colour",
       [](RedrawTest& t) {
         t.obj("Panel").image()->setColor(Color{1, 1, 1, 1});
       },
       false},
      {"the same picture", [](RedrawTest& t) { t.obj("Panel").image()->setSprite(t.sprite("Dot")); }, false},
      {"the same label", [](RedrawTest& t) { t.obj("Panel").setLabel("Shut"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    world().loadNow("A");
    world().step();
    EXPECT_TRUE(world().takeDirty()) << "a freshly loaded scene is drawn";
    world().step();
    ASSERT_FALSE(world().takeDirty()) << "a still frame";
    c.apply(*this);
    world().step();
    EXPECT_EQ(world().takeDirty(), c.redraws);
    EXPECT_FALSE(world().takeDirty()) << "taking the mark clears it";
  }
  EXPECT_GT(obj("Panel").behaviour<Walker>()->steps, 0);
}

}  // namespace
}  // namespace er::test
