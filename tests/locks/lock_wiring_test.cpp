// The binding table against the names the rooms use, and a scene without
// any references.
#include <set>

#include "locks/locks_fixture.hpp"

namespace er::test {
namespace {

struct Range {
  const char* pattern;
  int first, last;
};

// Every input handler the lock panels bind, by the names of the rooms' data.
const Range kInputHandlers[] = {
    {"Push_Candle_%d", 1, 6},       {"APush_Change1_%d", 1, 3},   {"AAPush_Change2_%d", 1, 3},
    {"Push_Change3_%d", 1, 4},      {"Push_Change4_%d", 1, 4},    {"Push_Change5_%d", 1, 4},
    {"APush_Tentou1_%d", 1, 6},     {"APush_Tentou2_%d", 1, 8},   {"APush_Tentou3_%d", 1, 6},
    {"AAPush_Tentou4_%d", 1, 6},    {"AAPush_Tentou5_%d", 1, 8},  {"AAPush_Tentou6_%d", 1, 5},
    {"APush_Osikomi1_%d", 1, 4},    {"Push_Osikomi1_%d", 5, 6},   {"APush_Osikomi2_%d", 1, 4},
    {"APush_Tika1_%d", 1, 3},       {"AAPush_Tika2_%d", 1, 3},    {"AAPush_Tika3_%d", 1, 2},
    {"Push_Tika4_%d", 1, 6},        {"APush_Iroiro1_%d", 1, 3},   {"APush_Iroiro2_%d", 1, 3},
    {"APush_Iroiro3_%d", 1, 4},     {"Push_Iroiro4_%d", 1, 4},    {"Push_Iroiro5_%d", 1, 4},
    {"Push_Iroiro6_%d", 1, 4},      {"Button1_%d", 1, 1},         {"ButtonPass1_%d", 2, 2},
    {"AButtonPass2_%d", 1, 4},      {"AAButtonPass3_%d", 1, 2},
};

TEST(LockBindings, EveryPanelHandlerIsBoundAndPublicAndTheReturnsAreScheduledOnly) {
  ClassRegistry classes;
  registerLockBehaviours(classes);
  const ClassInfo& info = *classes.find("ButtonPassManager");
  std::set<std::string> expected;
  for (const Range& r : kInputHandlers)
    for (int n = r.first; n <= r.last; ++n) expected.insert(ClassBuilder<ButtonPassManager>::format(r.pattern, n));
  for (const char* miss : {"Candle_Miss", "Osikomi1_Miss", "Osikomi2_Miss"}) expected.insert(miss);
  std::set<std::string> bound, scheduledOnly;
  for (const HandlerInfo& h : info.handlers) (h.isPublic ? bound : scheduledOnly).insert(h.name);
  EXPECT_EQ(bound, expected);
  EXPECT_EQ(expected.size(), 120u);  // 117 buttons and the three resets
  EXPECT_EQ(scheduledOnly, (std::set<std::string>{"TIKA1_MODORU", "TIKA2_MODORU", "TIKA3_MODORU", "TIKA4_MODORU",
                                                  "Button1_MODORU", "Button2_MODORU", "ButtonPass3_MODORU"}));
}

// A ButtonPassManager alone, without a single reference from the scene:
// every operation runs and does what it can.
class BareLocksTest : public SceneFixture {
 protected:
  BareLocksTest() {
    registerLockBehaviours(classes_);
    writeScene("G", "g.json", R"({"objects": [{"name": "ButtonPassManager", "behaviours": {"ButtonPassManager": {}}}]})");
  }
};

TEST_F(BareLocksTest, EveryOperationRunsWithoutAnyReference) {
  world().loadNow("G");
  world().step();
  auto& b = *world().find("ButtonPassManager")->behaviour<ButtonPassManager>();
  EXPECT_EQ(b.conect, nullptr);
  for (int round = 0; round < 2; ++round)
    for (int h = 0; h < static_cast<int>(b.classInfo().handlers.size()); ++h) {
      world().callHandler(b, h);
      world().step();
    }
  for (int i = 0; i < 30; ++i) world().step();
  EXPECT_EQ(world().pendingCalls(), 0u);
  // The lamps still switch: their state is the behaviour's own.
  EXPECT_EQ(b.Tentou1_In, (std::vector<int>(6, 0)));  // every lamp toggled twice
}

}  // namespace
}  // namespace er::test
