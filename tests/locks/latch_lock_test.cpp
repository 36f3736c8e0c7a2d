// The candle row and the push-in panels: latches, the order tracker, the
// scheduled resets and the guards.
#include "locks/locks_fixture.hpp"

namespace er::test {
namespace {

class CandleTest : public LocksFixture {
 protected:
  CandleTest() { locks().candleAnswer = {3, 1, 6, 2, 5, 4}; }
  void light(int candle) { press("Push_Candle_%d", candle); }
  int lit() {
    int n = 0;
    for (int i = 0; i < 6; ++i)
      n += locks().candleLit[static_cast<std::size_t>(i)] + (shown(obj("Candle_Go", i)) ? 10 : 0);
    return n;  // 11 per lit candle whose flame shows
  }
};

TEST_F(CandleTest, TheAnswerOrderCountsUpToSixAndStaysLitUntilOneMoreTap) {
  locks().lockValue = 4;  // the first candle sets 1 whatever the value was
  int k = 0;
  for (int c : locks().candleAnswer) {
    light(c);
    EXPECT_EQ(locks().lockValue, ++k);
    EXPECT_EQ(sounds(), "fire");
  }
  run(1.0);
  EXPECT_EQ(lit(), 66);
  EXPECT_EQ(locks().lockValue, 6);

  // A tap on a lit candle plays nothing and darkens the row 0.38 s later.
  light(2);
  EXPECT_EQ(sounds(), "-");
  run(0.36);
  EXPECT_EQ(lit(), 66);
  EXPECT_EQ(locks().lockValue, 6);
  run(0.02);
  EXPECT_EQ(lit(), 0);
  EXPECT_EQ(locks().lockValue, 0);
}

TEST_F(CandleTest, AStepOutOfOrderFreezesTheValueUntilTheRowResets) {
  light(3);
  light(6);  // not the second of the order
  EXPECT_EQ(locks().lockValue, 1);
  for (int c : {1, 2, 5}) {
    light(c);
    EXPECT_EQ(locks().lockValue, 1) << c;
  }
  EXPECT_EQ(sounds(), "fire fire fire fire fire");
  light(4);  // the sixth
  run(0.36);
  EXPECT_EQ(lit(), 66);
  run(0.02);
  EXPECT_EQ(lit(), 0);
  EXPECT_EQ(locks().lockValue, 0);
}

TEST_F(CandleTest, BackingOutMidOrderFreezesTheLitCandles) {
  light(3);
  light(1);
  EXPECT_EQ(locks().lockValue, 2);
  locks().lockValue = 0;  // what the back control does
  light(6);
  EXPECT_EQ(locks().lockValue, 0);
  // A tap on the lit first candle alone would revive 1; with three lit it cannot.
  light(3);
  EXPECT_EQ(locks().lockValue, 0);
  for (int c : {2, 5, 4}) light(c);
  EXPECT_EQ(locks().lockValue, 0);
  run(0.4);
  EXPECT_EQ(lit(), 0);
}

TEST_F(CandleTest, ATapOnTheLitFirstCandleRunsTheTrackerAgain) {
  light(3);
  sounds();
  locks().lockValue = 0;
  light(3);
  EXPECT_EQ(locks().lockValue, 1);
  EXPECT_EQ(sounds(), "-");
}

TEST_F(CandleTest, RefusedWhileAnItemIsSelectedOrTheFirstPanelIsOpen) {
  moves().openFlags[1] = 1;
  light(3);
  moves().openFlags[1] = 0;
  if (ItemManager* im = items()) {
    im->selectedSlot = 4;
    light(3);
    im->selectedSlot = 0;
  } else {
    ADD_FAILURE() << "ItemManager is not registered";
  }
  EXPECT_EQ(lit(), 0);
  EXPECT_EQ(locks().lockValue, 0);
  EXPECT_EQ(sounds(), "-");
  light(3);
  EXPECT_EQ(lit(), 11);
}

class PushInTest : public LocksFixture {
 protected:
  PushInTest() {
    locks().pushIn1AnswerA = {2, 4, 1, 3};
    locks().pushIn1AnswerB = {3, 1, 4, 2};
    locks().pushIn2Answer = {4, 2, 3, 1};
  }
  void push1(int b) { press(b <= 4 ? "APush_Osikomi1_%d" : "Push_Osikomi1_%d", b); }
  void push2(int b) { press("APush_Osikomi2_%d", b); }
  int pushed(const char* lock) {
    std::vector<int>& in = std::string(lock) == "Osikomi1" ? locks().pushIn1Down : locks().pushIn2Down;
    int n = 0;
    for (int i = 0; i < 6; ++i)
      n += in[static_cast<std::size_t>(i)] + (shown(obj(std::string(lock) + "_Go", i)) ? 10 : 0);
    return n;  // 11 per pushed button whose overlay shows
  }
};

TEST_F(PushInTest, EitherOrderOfTheFirstPanelGivesFourAndThePanelResets) {
  struct Case {
    std::vector<int> order;
    int ButtonPassManager::*value;
    int ButtonPassManager::*other;
  };
  for (const Case& c : {Case{{2, 4, 1, 3}, &ButtonPassManager::lockValue, &ButtonPassManager::secondLockValue},
                        Case{{3, 1, 4, 2}, &ButtonPassManager::secondLockValue, &ButtonPassManager::lockValue}}) {
    SCOPED_TRACE(c.order[0]);
    int k = 0;
    for (int b : c.order) {
      push1(b);
      EXPECT_EQ(locks().*c.value, ++k);
      EXPECT_EQ(locks().*c.other, 0);
    }
    EXPECT_EQ(sounds(), "Ki_Oto Ki_Oto Ki_Oto Ki_Oto");
    EXPECT_EQ(pushed("Osikomi1"), 44);
    run(0.18);
    EXPECT_EQ(locks().*c.value, 4);
    run(0.02);
    EXPECT_EQ(pushed("Osikomi1"), 0);
    EXPECT_EQ(locks().lockValue, 0);
    EXPECT_EQ(locks().secondLockValue, 0);
  }
}

TEST_F(PushInTest, AWrongStartGivesNoValueAndTheExtraButtonsNeverCount) {
  for (int b : {1, 5, 6, 2, 3}) push1(b);
  EXPECT_EQ(locks().lockValue, 0);
  EXPECT_EQ(locks().secondLockValue, 0);
  run(1.0);
  EXPECT_EQ(pushed("Osikomi1"), 55);  // no reset before the fourth counted button
  push1(4);
  EXPECT_EQ(world().pendingCalls(), 2u);  // one reset per order; both run, to one effect
  run(0.2);
  EXPECT_EQ(pushed("Osikomi1"), 0);
  EXPECT_EQ(world().pendingCalls(), 0u);
}

TEST_F(PushInTest, APushedButtonIgnoresTapsAndAnOpenPanelStillKnocks) {
  push1(2);
  sounds();
  locks().lockValue = 0;
  push1(2);  // pushed in: nothing, not even the tracker
  EXPECT_EQ(sounds(), "-");
  EXPECT_EQ(locks().lockValue, 0);

  moves().openFlags[4] = 1;
  push1(4);
  EXPECT_EQ(sounds(), "Ki_Oto");
  EXPECT_EQ(pushed("Osikomi1"), 11);
  moves().openFlags[12] = 1;
  push2(4);
  EXPECT_EQ(sounds(), "Ki_Oto");
  EXPECT_EQ(pushed("Osikomi2"), 0);
  EXPECT_EQ(locks().lockValue, 0);
}

TEST_F(PushInTest, TheSecondPanelOpensOnlyOnceTheStairsAreOpen) {
  for (int t13 : {0, 1}) {
    SCOPED_TRACE(t13);
    moves().openFlags[13] = t13;
    for (int b : locks().pushIn2Answer) push2(b);
    run(0.5);
    EXPECT_EQ(locks().lockValue, t13 ? 4 : 0);
    EXPECT_EQ(pushed("Osikomi2"), t13 ? 44 : 0);
  }
  // Stage three reached with the stairs shut: 3 until the reset.
  moves().openFlags[13] = 0;
  press("Osikomi2_Miss");  // the reset, as its scheduled call runs it
  for (int b : {4, 2, 3}) push2(b);
  EXPECT_EQ(locks().lockValue, 3);
}

TEST_F(PushInTest, BackingOutKeepsTheButtonsAndOnlyTheSecondOrderSurvives) {
  push1(2);
  push1(4);
  EXPECT_EQ(locks().lockValue, 2);
  locks().lockValue = 0;  // back
  push1(1);
  EXPECT_EQ(locks().lockValue, 0);
  EXPECT_EQ(pushed("Osikomi1"), 33);
  press("Osikomi1_Miss");

  push1(3);
  push1(1);
  EXPECT_EQ(locks().secondLockValue, 2);
  locks().lockValue = 0;  // back leaves buttonNo2
  push1(4);
  EXPECT_EQ(locks().secondLockValue, 3);

  // The second panel's order cannot advance after a back either.
  push2(4);
  push2(2);
  locks().lockValue = 0;
  push2(3);
  EXPECT_EQ(locks().lockValue, 0);
}

TEST_F(PushInTest, AResetDueAfterTheOpeningStillClearsTheLock) {
  for (int b : locks().pushIn1AnswerB) push1(b);
  EXPECT_EQ(locks().secondLockValue, 4);
  // The opener on the same tap: flag set, buttonNo cleared, buttonNo2 left.
  moves().openFlags[4] = 1;
  locks().lockValue = 6;  // whatever the value is when the reset falls due
  run(0.2);
  EXPECT_EQ(pushed("Osikomi1"), 0);
  EXPECT_EQ(locks().lockValue, 0);
  EXPECT_EQ(locks().secondLockValue, 0);
}

}  // namespace
}  // namespace er::test
