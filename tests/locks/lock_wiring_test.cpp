// The binding table against the lock descriptions, and a scene without any
// references.
#include <set>
#include <string>

#include "locks/locks_fixture.hpp"
#include "support/generated/lock_catalogue.hpp"

namespace er::test {
namespace {

TEST(LockBindings, EveryInputOfTheDescriptionsIsBoundAndPublicAndTheReturnsAreScheduledOnly) {
  ClassRegistry classes;
  registerLockBehaviours(classes);
  const ClassInfo* found = classes.find("ButtonPassManager");
  ASSERT_NE(found, nullptr);
  const ClassInfo& info = *found;
  std::set<std::string> publicHandlers, scheduledOnly;
  for (const HandlerInfo& h : info.handlers) (h.isPublic ? publicHandlers : scheduledOnly).insert(h.name);
  std::set<std::string> described;
  for (const LockEntry& l : kLockCatalogue) {
    SCOPED_TRACE(l.name);
    for (const LockInputs& r : l.inputs)
      for (int n = r.first; r.pattern && n <= r.last; ++n) {
        std::string h = ClassBuilder<Locks>::format(r.pattern, n);
        EXPECT_EQ(publicHandlers.count(h), 1u) << "input " << h << " is not a public handler";
        described.insert(h);
      }
    if (!l.scheduled) continue;
    // The latch locks' resets are public; the momentary buttons' returns are
    // only scheduled.
    const bool latch = l.kind == LockKind::Candles || l.kind == LockKind::PushIn;
    const std::string op = l.scheduled;
    EXPECT_EQ((latch ? publicHandlers : scheduledOnly).count(op), 1u)
        << op << (latch ? " is not a public handler" : " is not a scheduled-only operation");
    described.insert(op);
  }
  // Nothing is bound that no description names.
  for (const std::string& name : publicHandlers)
    EXPECT_EQ(described.count(name), 1u) << name << " is bound but no lock describes it";
  for (const std::string& name : scheduledOnly)
    EXPECT_EQ(described.count(name), 1u) << name << " is scheduled but no lock describes it";
}

// A ButtonPassManager alone, without a single reference from the scene:
// every operation runs and does what it can.
class BareLocksTest : public SceneFixture {
 protected:
  BareLocksTest() {
    registerLockBehaviours(classes_);
    writeScene("G", "g.json",
               R"({"objects": [{"name": "ButtonPassManager", "behaviours": {"ButtonPassManager": {}}}]})");
  }
};

TEST_F(BareLocksTest, EveryOperationRunsWithoutAnyReference) {
  world().loadNow("G");
  world().step();
  auto& b = *world().find("ButtonPassManager")->behaviour<Locks>();
  EXPECT_EQ(b.moveManagerObject, nullptr);
  for (int round = 0; round < 2; ++round)
    for (int h = 0; h < static_cast<int>(b.classInfo().handlers.size()); ++h) {
      world().callHandler(b, h);
      world().step();
    }
  for (int i = 0; i < 30; ++i) world().step();
  EXPECT_EQ(world().pendingCalls(), 0u);
  // The lamps still switch: their state is the behaviour's own.
  EXPECT_EQ(b.lamps1On, (std::vector<int>(6, 0)));  // every lamp toggled twice
}

}  // namespace
}  // namespace er::test
