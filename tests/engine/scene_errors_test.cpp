// Scenes that cannot be built: the game stays where it was, every scene can
// be checked up front, and nesting has a limit that names the file.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "core/scene_object.hpp"
#include "support/scene_fixture.hpp"

namespace er::test {
namespace {

class Mover : public Behaviour {
 public:
  static constexpr const char* kClassName = "Mover";
  // Filled from the scene's JSON; scene Good sets it to "Broken", so Go() asks for a scene that
  // cannot be read.
  std::string next;
  int steps = 0;
  void update() override { ++steps; }
  // Only requests the load; the test sees its outcome after the next world().step().
  void Go() { world().requestLoad(next); }
  static void bind(ClassBuilder<Mover>& b) {
    b.field("next", &Mover::next).state("steps", &Mover::steps).handler("Go", &Mover::Go);
  }
};

// Converting to std::string first lets it take both log lines and the const char* from what().
MATCHER_P(Mentions, text, "") { return std::string(arg).find(text) != std::string::npos; }

class SceneErrorsTest : public SceneFixture {
 protected:
  SceneErrorsTest() {
    classes_.add<Mover>("Mover");
    // Two roots, M and Other, with Child below Other: the tests count the roots and look for Child
    // to see that the whole scene is still there.
    writeScene("Good", "a.json", R"({"objects": [{"name": "M", "behaviours": {"Mover": {"next": "Broken"}}},
                                               {"name": "Other", "children": [{"name": "Child"}]}]})");
    writeScene("Broken", "b.json", R"({"objects": [{"name": "X", "pos": [1, 2]})");  // a bracket short
  }
  Mover& mover() { return *world().find("M")->behaviour<Mover>(); }
};

TEST_F(SceneErrorsTest, ALoadThatFailsDuringAFrameLeavesTheGameWhereItWas) {
  world().loadNow("Good");
  world().step();
  callPublic(mover(), "Go");
  // The requested load fails inside this step, which must log the error and count it instead of
  // throwing.
  ASSERT_NO_THROW(world().step());
  EXPECT_EQ(world().sceneName(), "Good");
  EXPECT_EQ(world().loadErrors(), 1);
  EXPECT_NE(world().find("Child"), nullptr);
  std::vector<std::string> lines = log_.drain();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], Mentions("scenes/Broken/b.json"));
  EXPECT_THAT(lines[0], Mentions("staying in Good"));
  // One more step must add exactly one to the count, which shows that the old scene's behaviour is
  // still being updated.
  int steps = mover().steps;
  world().step();
  EXPECT_EQ(mover().steps, steps + 1) << "the scene goes on running";
}

TEST_F(SceneErrorsTest, CheckingAScenePutsNothingInTheWorld) {
  world().loadNow("Good");
  // Taken after Good has loaded; neither the two checks nor the failed load below may change it.
  std::int64_t loads = world().loads();
  EXPECT_NO_THROW(world().checkScene("Good"));
  try {
    world().checkScene("Broken");
    ADD_FAILURE() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), Mentions("scenes/Broken/b.json"));
  }
  // Unlike a load requested during a frame, a direct load passes its error to the caller, yet it
  // too leaves Good in place.
  EXPECT_THROW(world().loadNow("Broken"), std::runtime_error);
  EXPECT_EQ(world().sceneName(), "Good");
  EXPECT_EQ(world().loads(), loads);
  EXPECT_EQ(world().roots().size(), 2u);
  EXPECT_NE(world().find("Child"), nullptr);
  // Broken is listed although it does not parse, and the names come in alphabetical order, not in
  // the order written.
  EXPECT_EQ(loader().sceneNames(), (std::vector<std::string>{"Broken", "Good"}));
}

// Objects nested by "children" or chained by "parent", `depth` levels deep.
std::string nestedChildren(int depth) {
  // Depth 2 gives N1 holding N2, whose own children list is empty, so the innermost object is
  // always N followed by the depth.
  std::string s;
  for (int i = 1; i <= depth; ++i) s += R"({"name": "N)" + std::to_string(i) + R"(", "children": [)";
  for (int i = 1; i <= depth; ++i) s += "]}";
  return R"({"objects": [)" + s + "]}";
}
std::string parentChain(int depth) {
  // The list stays flat and only the parent names form the chain: depth 3 gives N1, N2 under N1
  // and N3 under N2. The JSON itself is never deep, so the limit has to be found by following the
  // parents.
  std::string s = R"({"objects": [{"name": "N1"})";
  for (int i = 2; i <= depth; ++i)
    s += R"(, {"name": "N)" + std::to_string(i) + R"(", "parent": "N)" + std::to_string(i - 1) + R"("})";
  return s + "]}";
}

struct Nesting {
  const char* name;
  std::string (*scene)(int);
  int depth;
  bool loads;
};

// Builds on SceneErrorsTest for its world and scene writing, and adds only the parameter.
class SceneNestingTest : public SceneErrorsTest, public ::testing::WithParamInterface<Nesting> {};

TEST_P(SceneNestingTest, DeepNestingIsAnErrorNamingTheFile) {
  const Nesting& n = GetParam();
  writeScene("Deep", "deep.json", n.scene(n.depth));
  if (n.loads) {
    EXPECT_NO_THROW(world().loadNow("Deep"));
    // The deepest object being found shows that the chain was built to its end, not cut short.
    EXPECT_NE(world().find("N" + std::to_string(n.depth)), nullptr);
    return;
  }
  try {
    world().loadNow("Deep");
    ADD_FAILURE() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), Mentions("scenes/Deep/deep.json"));
    EXPECT_THAT(e.what(), Mentions("nested more than 64 deep"));
  }
}

// For both ways of nesting, 64 is the last depth that loads and 65 the first that fails. At 20000
// the same error must come back, where recursion without a limit could exhaust the stack.
INSTANTIATE_TEST_SUITE_P(Depths, SceneNestingTest,
                         ::testing::Values(Nesting{"Children64", &nestedChildren, 64, true},
                                           Nesting{"Children65", &nestedChildren, 65, false},
                                           Nesting{"Children20000", &nestedChildren, 20000, false},
                                           Nesting{"ParentChain64", &parentChain, 64, true},
                                           Nesting{"ParentChain65", &parentChain, 65, false},
                                           Nesting{"ParentChain20000", &parentChain, 20000, false}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace er::test
