// The game's own scene data: every lock that sits on a panel is solved by
// taps on its controls with the answer its data gives, and the clues' answers
// have the form the clue pictures need.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/button_pass_manager.hpp"
#include "core/scene_object.hpp"
#include "model/move_manager.hpp"
#include "support/game_world.hpp"

namespace er::test {
namespace {

enum class Kind { Cycle, Lamps, PushIn, Sink, Keypad };

struct PlacedLock {
  const char* view;
  const char* lock;    // control names <lock>_Btn<n>
  const char* answer;  // answer field of ButtonPassManager
  Kind kind;
  int value;             // the value a full input leaves
  const char* openFlag;  // set instead when the panel's opener is bound and its conditions hold
};

const PlacedLock kPlaced[] = {
    {"KOHIPASS", "Change3", "Change3_Answer", Kind::Cycle, 1, "t1open"},
    {"RISUPASS", "Iroiro2", "Iroiro2_Answer", Kind::Cycle, 1, "t2open"},
    {"LIGHTPASS", "Button1", "Button1_Answer", Kind::Keypad, 5, "t3open"},
    {"BOUPASS", "Osikomi1", "Osikomi1_AnswerA", Kind::PushIn, 4, "t4open"},
    {"CAKEPASS", "ButtonPass2", "Button2_Answer", Kind::Keypad, 5, "t5open"},
    {"BOUSIPASS", "Change1", "Change1_Answer", Kind::Cycle, 1, "t6open"},
    {"DENKIPASS", "Tentou1", "Tentou1_Answer", Kind::Lamps, 1, "t8open"},
    {"CANDLEPASS", "Iroiro3", "Iroiro3_Answer", Kind::Cycle, 1, "t9open"},
    {"POSTPASS", "Tika1", "Tika1_Answer", Kind::Sink, 6, "t10open"},
    {"HANAPASS", "Tentou2", "Tentou2_Answer", Kind::Lamps, 1, "t11open"},
    {"CAKEPASS2", "Osikomi2", "Osikomi2_Answer", Kind::PushIn, 4, "t12open"},
    {"IEPASS", "Tentou3", "Tentou3_Answer", Kind::Lamps, 1, "t14open"},
    {"SUZIPASS", "Change2", "Change2_Answer", Kind::Cycle, 1, "t15open"},
    {"LASTPASS", "Tika2", "Tika2_Answer", Kind::Sink, 6, "t16open"},
    {"OMWINEPASS", "Tentou4", "Tentou4_Answer", Kind::Lamps, 1, "t17open"},
    {"OMMADOPASS", "Tentou5", "Tentou5_Answer", Kind::Lamps, 1, "t18open"},
    {"OMNIKUPASS", "Tentou6", "Tentou6_Answer", Kind::Lamps, 1, "t19open"},
    {"OMKUTUPASS", "ButtonPass3", "Button3_Answer", Kind::Keypad, 6, "t21open"},
    {"OMIEPASS", "Tika3", "Tika3_Answer", Kind::Sink, 5, "t22open"},
};

class GamePanelsTest : public ::testing::Test, protected ShippedGame {
 protected:
  ButtonPassManager& locks() { return behaviourOn<ButtonPassManager>("ButtonPassManager"); }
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
  moves().t13open = 1;  // the second push-in panel takes its last step only then
  for (const PlacedLock& l : kPlaced) {
    SCOPED_TRACE(l.lock);
    moves().wallNo = l.view;
    call(moves(), "Display");
    const std::vector<int> answer = field<std::vector<int>>(locks(), l.answer);
    switch (l.kind) {
      case Kind::Cycle:  // each position from its first picture to its target entry
        for (std::size_t p = 0; p < answer.size(); ++p)
          for (int k = 0; k < answer[p]; ++k) tap(l, static_cast<int>(p) + 1);
        break;
      case Kind::Lamps:
        for (std::size_t i = 0; i < answer.size(); ++i)
          if (answer[i] == 1) tap(l, static_cast<int>(i) + 1);
        break;
      case Kind::PushIn:
      case Kind::Sink:
        for (int b : answer) tap(l, b);
        break;
      case Kind::Keypad:
        for (int b : answer) {
          tap(l, b);
          run(0.2);
        }
        break;
    }
    bool opened = field<int>(moves(), l.openFlag) == 1;
    EXPECT_TRUE(locks().buttonNo == l.value || opened) << "value " << locks().buttonNo;
    run(0.5);
    call(moves(), "PushButtonBack");
  }
}

TEST_F(GamePanelsTest, TheOtherOrderOfThePolePanelGivesFourInTheSecondValue) {
  moves().wallNo = "BOUPASS";
  call(moves(), "Display");
  const PlacedLock& l = kPlaced[3];
  for (int b : locks().Osikomi1_AnswerB) tap(l, b);
  EXPECT_EQ(locks().buttonNo2, 4);
  EXPECT_NE(locks().Osikomi1_AnswerA[0], locks().Osikomi1_AnswerB[0]);
}

TEST_F(GamePanelsTest, TheCluedSequencesUseTheSymbolsTheCluesCanShow) {
  // The light shows frames 2 and 3 for buttons 1 and 2; the tree frames 1 to 3
  // for buttons 1 to 3.
  EXPECT_EQ(locks().Button1_Answer.size(), 5u);
  for (int b : locks().Button1_Answer) EXPECT_TRUE(b == 1 || b == 2) << b;
  EXPECT_EQ(locks().Tika2_Answer.size(), 6u);
  for (int b : locks().Tika2_Answer) EXPECT_TRUE(b >= 1 && b <= 3) << b;
}

}  // namespace
}  // namespace er::test
