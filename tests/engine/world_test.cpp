// The frame loop, scheduled calls, scene loads and the hit test.
#include <functional>
#include <string>
#include <vector>

#include "core/scene_object.hpp"
#include "support/scene_fixture.hpp"

namespace er::test {
namespace {

// Records what happens to it, in order, with the game time of each event.
std::vector<std::string>* journal = nullptr;

class Probe : public Behaviour {
 public:
  static constexpr const char* kClassName = "Probe";
  int steps = 0;
  int chainLeft = 0;
  double chainDelay = 0;
  std::string tag;
  std::vector<std::int64_t> pingFrames;  // the frame each Ping ran in

  void awake() override { note("awake"); }
  void start() override { note("start"); }
  void update() override { ++steps; }

  void Ping() {
    note("ping");
    pingFrames.push_back(world().frame());
  }
  void Chain() {
    note("chain");
    if (--chainLeft > 0) invoke("Chain", chainDelay);
  }
  void Later() { invoke("Ping", 0.18); }
  void Now() { invoke("Ping", 0); }
  void Reload() { world().requestLoad("B"); }
  void Keep() { object().keepAcrossLoads(); }

  void note(const std::string& what) {
    if (journal) journal->push_back(tag + what + "@" + std::to_string(now()));
  }

  static void bind(ClassBuilder<Probe>& b) {
    b.order(0)
        .field("tag", &Probe::tag)
        .state("steps", &Probe::steps)
        .handler("Ping", &Probe::Ping)
        .handler("Later", &Probe::Later)
        .handler("Now", &Probe::Now)
        .handler("Reload", &Probe::Reload)
        .handler("Keep", &Probe::Keep)
        .scheduled("Chain", &Probe::Chain);
  }
};

class Early : public Probe {
 public:
  static constexpr const char* kClassName = "Early";
  static void bind(ClassBuilder<Early>& b) { b.order(-10).field("tag", &Early::tag); }
};

class WorldTest : public SceneFixture {
 protected:
  WorldTest() {
    journal = &events;
    classes_.add<Probe>(Probe::kClassName);
    classes_.add<Early>(Early::kClassName);
  }
  ~WorldTest() override { journal = nullptr; }
  Probe& probe(const std::string& name) { return *world().find(name)->behaviour<Probe>(); }
  std::vector<std::string> events;
};

TEST_F(WorldTest, ChainKeepsItsLengthWhateverTheFrameRate) {
  writeScene("A", "a.json", R"({"objects": [{"name": "P", "behaviours": {"Probe": {}}}]})");
  world().loadNow("A");
  Probe& p = probe("P");
  // 26 steps 0.02 s apart, longer than a frame of 1/60 s: due times count
  // from each call's own due time, not from the frame it ran in.
  p.chainLeft = 26;
  p.chainDelay = 0.02;
  world().schedule(p, p.classInfo().handler("Chain"), 0.02);
  events.clear();
  for (int i = 0; i < 60; ++i) world().step();
  ASSERT_EQ(events.size(), 26u);
  EXPECT_EQ(events.front(), "chain@20000");
  EXPECT_EQ(events.back(), "chain@520000");
}

TEST_F(WorldTest, CallsDueInOneFrameRunInDueOrderAndZeroDelayWaits) {
  writeScene("A", "a.json", R"({"objects": [{"name": "P", "behaviours": {"Probe": {"tag": "p"}}},
                                           {"name": "Q", "behaviours": {"Probe": {"tag": "q"}}}]})");
  world().loadNow("A");
  Probe& p = probe("P");
  Probe& q = probe("Q");
  int ping = p.classInfo().handler("Ping");
  world().schedule(q, ping, 0.010);
  world().schedule(p, ping, 0.005);
  world().schedule(p, ping, 0.010);  // ties run in the order they were scheduled
  events.clear();
  world().step();  // frame 1 ends at 16666 us: all three are due
  EXPECT_EQ(events, (std::vector<std::string>{"pping@5000", "qping@10000", "pping@10000"}));

  events.clear();
  world().callHandler(p, p.classInfo().handler("Now"));
  EXPECT_TRUE(events.empty());
  world().step();
  ASSERT_EQ(events.size(), 1u);  // the next frame, not the one it was scheduled in
}

// `Now` schedules Ping with no delay. Run from inside a frame, before that
// frame's scheduled calls (posted work, a tap, a scheduled call), its Ping
// still waits for the next frame.
TEST_F(WorldTest, AZeroDelayCallScheduledDuringAFrameRunsInTheNextFrame) {
  writeScene("A", "a.json", R"({"objects": [
      {"name": "P", "size": [100, 100], "button": ["P.Now"], "behaviours": {"Probe": {}}}]})");
  struct Case {
    const char* during;
    std::function<void(World&, Probe&, int now)> arm;  // sets up the call, outside a frame
    std::vector<Vec2> taps;                            // the frame's taps
  };
  const std::vector<Case> cases = {
      {"posted work", [](World& w, Probe& p, int now) { w.post([&w, &p, now] { w.callHandler(p, now); }); }, {}},
      {"a tap", [](World&, Probe&, int) {}, {Vec2{0, 0}}},
      {"a scheduled call", [](World& w, Probe& p, int now) { w.schedule(p, now, 0.005); }, {}},
      {"a zero-delay scheduled call", [](World& w, Probe& p, int now) { w.schedule(p, now, 0); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.during);
    world().loadNow("A");
    Probe& p = probe("P");
    const std::int64_t first = world().frame() + 1;  // the frame Now runs in
    c.arm(world(), p, p.classInfo().handler("Now"));
    world().step(c.taps);
    EXPECT_TRUE(p.pingFrames.empty()) << "Ping ran in frame " << p.pingFrames.front() << ", with Now";
    world().step();
    EXPECT_EQ(p.pingFrames, (std::vector<std::int64_t>{first + 1}));
  }
}

TEST_F(WorldTest, FrameOrderStartsBeforeStepsAndLoadsWaitForTheEndOfTheFrame) {
  writeScene("A", "a.json", R"({"objects": [
      {"name": "P", "behaviours": {"Probe": {"tag": "p"}}},
      {"name": "E", "behaviours": {"Early": {"tag": "e"}}},
      {"name": "Hidden", "active": false, "behaviours": {"Probe": {"tag": "h"}}}]})");
  writeScene("B", "b.json", R"({"objects": [{"name": "N", "behaviours": {"Probe": {"tag": "n"}}}]})");
  world().loadNow("A");
  // Awake in creation order, then start by class order: Early first.
  EXPECT_EQ(events, (std::vector<std::string>{"pawake@0", "eawake@0", "estart@0", "pstart@0"}));
  events.clear();

  // A hidden object's behaviour wakes and starts when first shown.
  world().find("Hidden")->setActive(true);
  world().step();
  EXPECT_EQ(events, (std::vector<std::string>{"hawake@16666", "hstart@16666"}));
  EXPECT_EQ(probe("Hidden").steps, 1);

  // A load asked for from a handler takes effect after the frame's steps;
  // the old scene's scheduled calls end with it.
  Probe& p = probe("P");
  world().callHandler(p, p.classInfo().handler("Later"));
  world().callHandler(p, p.classInfo().handler("Reload"));
  EXPECT_EQ(world().sceneName(), "A");
  events.clear();
  world().step();
  EXPECT_EQ(world().sceneName(), "B");
  EXPECT_EQ(world().find("P"), nullptr);
  EXPECT_EQ(world().pendingCalls(), 0u);
  EXPECT_EQ(events, (std::vector<std::string>{"nawake@33333", "nstart@33333"}));
}

TEST_F(WorldTest, AKeptObjectSurvivesLoadsExactlyOnce) {
  writeScene("A", "a.json", R"({"objects": [{"name": "Banner", "behaviours": {"Probe": {"tag": "b"}}},
                                           {"name": "Other"}]})");
  world().loadNow("A");
  Probe* banner = &probe("Banner");
  world().callHandler(*banner, banner->classInfo().handler("Keep"));
  for (int i = 0; i < 20; ++i) world().loadNow("A");
  int count = 0;
  for (SceneObject* r : world().roots()) count += r->name() == "Banner";
  EXPECT_EQ(count, 1);
  EXPECT_EQ(&probe("Banner"), banner);  // the first one, never a later copy
  EXPECT_NE(world().find("Other"), nullptr);
  int awakes = 0;
  for (auto& e : events) awakes += e.rfind("bawake", 0) == 0;
  EXPECT_EQ(awakes, 1);
}

TEST_F(WorldTest, TapsReachTheTopmostControlThroughIgnoreTouchButNotThroughABlocker) {
  writeScene("A", "a.json", R"({"objects": [
      {"name": "Under", "size": [100, 100], "button": ["Under.Ping"], "behaviours": {"Probe": {"tag": "u"}}},
      {"name": "Glass", "size": [100, 100], "button_type": "IgnoreTouch"},
      {"name": "Blocker", "pos": [0, 200], "size": [400, 100], "image": true, "blocks_taps": true},
      {"name": "Hidden", "active": false, "pos": [0, 200], "size": [10, 10], "button": ["Under.Ping"]},
      {"name": "Covered", "pos": [0, 200], "size": [50, 50], "button": ["Under.Ping"]},
      {"name": "Window", "pos": [0, -300], "size": [100, 100], "clip": true, "children": [
        {"name": "Outside", "pos": [150, 0], "size": [50, 50], "button": ["Under.Ping"]}]}]})");
  // "Covered" is drawn after "Blocker", so it lies on top and takes the tap.
  world().loadNow("A");
  events.clear();
  EXPECT_EQ(world().tap({10, 10}), world().find("Under"));
  EXPECT_EQ(world().tap({0, 200}), world().find("Covered"));
  EXPECT_EQ(world().tap({150, 200}), nullptr);   // the blocker swallows it
  EXPECT_EQ(world().tap({150, -300}), nullptr);  // clipped away by its window
  EXPECT_EQ(events.size(), 2u);
}

// The hit test keeps the graph's rectangles between changes: every kind of
// change must reach it, each checked right after a hit test of the old state,
// both by the walk of the first test after a change and by the list built at
// the second.
TEST_F(WorldTest, TheHitTestFollowsEveryChangeOfTheScene) {
  writeScene("A", "a.json", R"({"objects": [
      {"name": "Left", "pos": [-100, 0], "size": [50, 50], "button": ["Left.Ping"], "behaviours": {"Probe": {}}},
      {"name": "Box", "pos": [100, 0], "size": [100, 100], "children": [
        {"name": "Inner", "size": [20, 20], "button": ["Left.Ping"]}]},
      {"name": "Cover", "pos": [0, -300], "size": [400, 100], "image": true}]})");
  world().loadNow("A");
  auto obj = [&](const char* name) { return world().find(name); };
  struct Step {
    const char* change;
    std::function<void()> apply;
    Vec2 at;
    const char* reaches;  // null: nothing
  };
  const std::vector<Step> steps = {
      {"an object moves",
       [&] {
         obj("Left")->setLocalPosition({0, 300, 0});
       },
       {0, 300},
       "Left"},
      {"its old place is empty", [] {}, {-100, 0}, nullptr},
      {"a parent moves its child",
       [&] {
         obj("Box")->setLocalPosition({100, -200, 0});
       },
       {100, -200},
       "Inner"},
      {"the child left its old place", [] {}, {100, 0}, nullptr},
      {"a child is hidden", [&] { obj("Inner")->setActive(false); }, {100, -200}, nullptr},
      {"and shown again", [&] { obj("Inner")->setActive(true); }, {100, -200}, "Inner"},
      {"a parent is hidden", [&] { obj("Box")->setActive(false); }, {100, -200}, nullptr},
      {"and shown again", [&] { obj("Box")->setActive(true); }, {100, -200}, "Inner"},
      {"a control grows",
       [&] {
         obj("Inner")->setSize({200, 20});
       },
       {180, -200},
       "Inner"},
      {"its parent starts to clip it", [&] { obj("Box")->setClipsChildren(true); }, {180, -200}, nullptr},
      {"a control moves under another parent", [&] { obj("Left")->setParent(obj("Box")); }, {100, 100}, nullptr},
      {"and is hit where that parent puts it", [&] { obj("Box")->setClipsChildren(false); }, {100, 100}, "Left"},
      {"an image under the tap",
       [&] {
         obj("Box")->setLocalPosition({0, -300, 0});
       },
       {0, -300},
       "Inner"},
      {"that starts to block taps", [&] { obj("Cover")->image()->blocksTaps = true; }, {0, -300}, nullptr},
      {"a scene load", [&] { world().loadNow("A"); }, {-100, 0}, "Left"},
  };
  ASSERT_EQ(world().hitTest({-100, 0}), obj("Left"));
  for (const Step& s : steps) {
    s.apply();
    SceneObject* want = s.reaches ? obj(s.reaches) : nullptr;
    EXPECT_EQ(world().hitTest(s.at), want) << s.change;
    // The first test after a change walks the graph, the next reads the list.
    EXPECT_EQ(world().hitTest(s.at), want) << s.change << ", asked again";
  }
}

TEST_F(WorldTest, LoadErrorsNameTheFileObjectAndField) {
  writeScene("A", "a.json", R"({"objects": [{"name": "P", "behaviours": {"Probe": {"tag": 3}}}]})");
  try {
    world().loadNow("A");
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("scenes/A/a.json"), std::string::npos) << what;
    EXPECT_NE(what.find("'P'"), std::string::npos) << what;
    EXPECT_NE(what.find("'tag'"), std::string::npos) << what;
  }
  writeScene("C", "c.json", R"({"objects": [{"name": "X", "button": ["Nobody.Ping"]}]})");
  EXPECT_THROW(world().loadNow("C"), std::runtime_error);
  EXPECT_THROW(world().loadNow("../A"), std::runtime_error);
}

// A control names "Object.Handler": a public handler of one of the object's
// behaviours. Anything else is an error saying what is wrong.
TEST_F(WorldTest, AControlsHandlerMustBeAPublicHandlerOfItsObject) {
  struct Case {
    const char* binding;
    const char* error;  // "" binds
  };
  const Case cases[] = {
      {"P.Ping", ""},
      {"P.Later", ""},
      {"P", "expected Object.Handler, got 'P'"},
      {"P.Nope", "'P' has no handler Nope"},
      {"P.Chain", "Chain of 'P' is not a public handler"},
      {"Q.Ping", "'Q'"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binding);
    const std::string scene = "Bind" + std::to_string(n++);
    writeScene(scene, "a.json",
               std::string(R"({"objects": [{"name": "P", "behaviours": {"Probe": {}}},
        {"name": "B", "size": [10, 10], "button": [")") +
                   c.binding + R"("]}]})");
    if (!*c.error) {
      world().loadNow(scene);
      ASSERT_EQ(world().find("B")->control()->onTap.size(), 1u);
      EXPECT_EQ(world().find("B")->control()->onTap[0].target, world().find("P")->behaviours()[0].get());
      continue;
    }
    try {
      world().loadNow(scene);
      ADD_FAILURE() << "expected an error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

// A picture or sound defined a second time, in the same scene or a later one,
// is an error naming the file that repeats it.
TEST_F(WorldTest, APictureOrSoundDefinedTwiceNamesTheFileThatRepeatsIt) {
  struct Case {
    const char* section;
    const char* definition;
  };
  for (const Case& c : {Case{"sprites", R"({"Dot": {"size": [9, 9]}})"},
                        Case{"clips", R"({"Dot": {"notes": [{"freq": 440, "seconds": 0.1}]}})"}}) {
    SCOPED_TRACE(c.section);
    const std::string scene = std::string("Twice_") + c.section;
    const std::string file = std::string("{\"") + c.section + "\": " + c.definition + "}";
    writeScene(scene, "10_first.json", file);
    writeScene(scene, "20_again.json", file);
    try {
      world().loadNow(scene);
      FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("scenes/" + scene + "/20_again.json: ", 0), 0u) << what;
      EXPECT_NE(what.find("defined twice: Dot"), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace er::test
