// The game's own scene data: every lock that sits on a panel is solved by
// taps on its controls with the answer its data gives, and the clues' answers
// have the form the clue pictures need.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/scene_object.hpp"
#include "locks/button_pass_manager.hpp"
#include "model/move_manager.hpp"
#include "support/game_world.hpp"
#include "support/generated/lock_catalogue.hpp"

namespace er::test {
namespace {

// A lock of the descriptions that sits on a panel, by its data names.
struct PlacedLock {
  const char* view;
  const char* lock;    // control names <lock>_Btn<n>
  const char* answer;  // answer field of ButtonPassManager (the first order of a push-in panel)
  LockKind kind;
  int value;             // the value a full input leaves
  const char* openFlag;  // set instead when the panel's opener is bound and its conditions hold
  const char* name;      // the description's name
};

std::vector<PlacedLock> placedLocks() {
  std::vector<PlacedLock> out;
  for (const LockEntry& l : kLockCatalogue)
    if (l.controls) out.push_back({l.panelView, l.controls, l.answers[0], l.kind, l.fullValue, l.openFlag, l.name});
  return out;
}
const std::vector<PlacedLock> kPlaced = placedLocks();

const PlacedLock& placed(const char* name) {
  for (const PlacedLock& l : kPlaced)
    if (std::string(l.name) == name) return l;
  throw std::logic_error(std::string("no placed lock ") + name);
}

class GamePanelsTest : public ::testing::Test, protected ShippedGame {
 protected:
  Locks& locks() { return behaviourOn<Locks>("ButtonPassManager"); }
  MoveManager& moves() { return behaviourOn<MoveManager>("MoveManager"); }
  void call(Behaviour& b, const char* handler) {
    int h = b.classInfo().handler(handler);
    ASSERT_GE(h, 0) << handler;
    world_->callHandler(b, h);
  }
  // A tap where the control is drawn; it must be the control that takes it.
  void tap(const PlacedLock& l, int button) {
    std::string name = std::string(l.lock) + "_Btn" + std::to_string(button);
    SceneObject* o = world_->find(name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(o->activeInHierarchy()) << name;
    EXPECT_EQ(world_->tap(o->worldPosition()), o) << name << " is covered";
  }
};

TEST_F(GamePanelsTest, EveryPlacedLockOpensWithTheAnswerOfItsData) {
  moves().openFlags[13] = 1;  // the second push-in panel takes its last step only then
  for (const PlacedLock& l : kPlaced) {
    SCOPED_TRACE(std::string(l.name) + " on " + l.view);
    moves().wallNo = l.view;
    call(moves(), "Display");
    const std::vector<int> answer = field<std::vector<int>>(locks(), l.answer);
    switch (l.kind) {
      case LockKind::Dial:  // each position from its first picture to its target entry
      case LockKind::Colour:
        for (std::size_t p = 0; p < answer.size(); ++p)
          for (int k = 0; k < answer[p]; ++k) tap(l, static_cast<int>(p) + 1);
        break;
      case LockKind::Lamps:
        for (std::size_t i = 0; i < answer.size(); ++i)
          if (answer[i] == 1) tap(l, static_cast<int>(i) + 1);
        break;
      case LockKind::Candles:
      case LockKind::PushIn:
      case LockKind::Sink:
        for (int b : answer) tap(l, b);
        break;
      case LockKind::Keypad:
        for (int b : answer) {
          tap(l, b);
          run(0.2);
        }
        break;
      case LockKind::Coins:
        ADD_FAILURE() << "a coin puzzle has no lock controls";
        break;
    }
    bool opened = field<int>(moves(), l.openFlag) == 1;
    EXPECT_TRUE(locks().lockValue == l.value || opened) << "value " << locks().lockValue;
    run(0.5);
    call(moves(), "PushButtonBack");
  }
}

TEST_F(GamePanelsTest, TheOtherOrderOfThePolePanelGivesFourInTheSecondValue) {
  moves().wallNo = "BOUPASS";
  call(moves(), "Display");
  const PlacedLock& l = placed("Osikomi1");
  for (int b : locks().pushIn1AnswerB) tap(l, b);
  EXPECT_EQ(locks().secondLockValue, 4);
  EXPECT_NE(locks().pushIn1AnswerA[0], locks().pushIn1AnswerB[0]);
}

TEST_F(GamePanelsTest, TheCluedSequencesUseTheSymbolsTheCluesCanShow) {
  // The light shows frames 2 and 3 for buttons 1 and 2; the tree frames 1 to 3
  // for buttons 1 to 3.
  EXPECT_EQ(locks().keypad1Answer.size(), 5u);
  for (int b : locks().keypad1Answer) EXPECT_TRUE(b == 1 || b == 2) << b;
  EXPECT_EQ(locks().sink2Answer.size(), 6u);
  for (int b : locks().sink2Answer) EXPECT_TRUE(b >= 1 && b <= 3) << b;
}

}  // namespace
}  // namespace er::test
