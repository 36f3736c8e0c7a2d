// Sink-button and button-pass panels: momentary buttons and the sequence rule.
#include "locks/locks_fixture.hpp"

namespace er::test {
namespace {

// One sink-button panel. The name is the prefix of its _Go and _Answer fields, the guard is a flag
// of MoveManager, and the answer's length is the value of a finished sequence.
struct Sink {
  const char* name;
  const char* handler;
  int buttons;
  const char* guard;
  const char* sound;
  std::vector<int> answer;
};

// Each answer repeats its first press early, so that a wrong press after it
// would keep a longer match under a "longest suffix" rule.
const Sink kSinks[] = {
    {"Tika1", "APush_Tika1_%d", 3, "t10open", "Suzu_Oto", {1, 2, 1, 3, 3, 2}},
    {"Tika2", "AAPush_Tika2_%d", 3, "t16open", "push2", {3, 1, 3, 2, 2, 1}},
    {"Tika3", "AAPush_Tika3_%d", 2, "t22open", "push1", {1, 2, 1, 1, 2}},
};

class SinkTest : public LocksFixture {
 protected:
  // Replaces the whole array, so the sequence may be of another length: five presses for Tika3,
  // six for the others.
  void setAnswer(const Sink& s) { intArray(std::string(s.name) + "_Answer") = s.answer; }
  int sunk(const Sink& s) {
    int n = 0;
    for (int i = 0; i < 6; ++i) n += shown(obj(std::string(s.name) + "_Go", i)) ? 1 : 0;
    return n;
  }
};

TEST_F(SinkTest, TheSequenceCountsUpAndEachButtonSinksForAMoment) {
  for (const Sink& s : kSinks) {
    SCOPED_TRACE(s.name);
    setAnswer(s);
    locks().lockValue = 0;
    int k = 0;
    for (int b : s.answer) {
      press(s.handler, b);
      EXPECT_TRUE(shown(obj(std::string(s.name) + "_Go", b - 1)));
      EXPECT_EQ(sounds(), s.sound);
      EXPECT_EQ(locks().lockValue, ++k);
      run(0.18);
      EXPECT_EQ(sunk(s), 1);
      run(0.02);
      EXPECT_EQ(sunk(s), 0);
    }
    // After completion the count starts over: the first button gives 1, another 0.
    int other = s.answer[0] == 1 ? 2 : 1;
    press(s.handler, s.answer[0]);
    EXPECT_EQ(locks().lockValue, 1);
    for (int b : s.answer) press(s.handler, b);
    press(s.handler, other);
    EXPECT_EQ(locks().lockValue, 0);
    run(0.2);
    sounds();
  }
}

TEST_F(SinkTest, AWrongPressFallsToOneOrZeroNeverToALongerMatch) {
  for (const Sink& s : kSinks) {
    SCOPED_TRACE(s.name);
    setAnswer(s);
    // After every prefix of length m, every button that is not press m + 1.
    for (std::size_t m = 1; m < s.answer.size(); ++m)
      for (int b = 1; b <= s.buttons; ++b) {
        if (b == s.answer[m]) continue;
        locks().lockValue = 0;
        for (std::size_t i = 0; i < m; ++i) press(s.handler, s.answer[i]);
        press(s.handler, b);
        EXPECT_EQ(locks().lockValue, b == s.answer[0] ? 1 : 0) << "prefix " << m << ", button " << b;
      }
    run(0.2);
    sounds();
  }
}

TEST_F(SinkTest, AnOpenPanelShowsAndPlaysNothingButStillCounts) {
  for (const Sink& s : kSinks) {
    SCOPED_TRACE(s.name);
    setAnswer(s);
    *flag(s.guard) = 1;
    locks().lockValue = 0;
    for (int b : s.answer) press(s.handler, b);
    EXPECT_EQ(locks().lockValue, static_cast<int>(s.answer.size()));
    EXPECT_EQ(sunk(s), 0);
    EXPECT_EQ(sounds(), "-");
    EXPECT_EQ(world().pendingCalls(), 0u);
    *flag(s.guard) = 0;
  }
}

// The second button goes down 0.1 s after the first and is raised at 0.2 s, after only half its
// usual time.
TEST_F(SinkTest, TheFirstReturnRaisesEveryButtonOfThePanel) {
  const Sink& s = kSinks[0];
  setAnswer(s);
  press(s.handler, 1);
  run(0.1);
  press(s.handler, 2);
  EXPECT_EQ(sunk(s), 2);
  run(0.1);
  EXPECT_EQ(sunk(s), 0);  // the first tap's return hid both
}

TEST_F(SinkTest, TheSixButtonPanelGivesThreeAfterTwoAndOtherwiseZero) {
  for (int b = 1; b <= 6; ++b) {
    SCOPED_TRACE(b);
    for (auto [before, after] : {std::pair{2, 3}, {0, 0}, {1, 0}, {3, 0}, {6, 0}}) {
      locks().lockValue = before;
      press("Push_Tika4_%d", b);
      EXPECT_EQ(locks().lockValue, after) << before;
    }
    EXPECT_TRUE(shown(obj("Tika4_Go", b - 1)));
    EXPECT_EQ(sounds(), "push1 push1 push1 push1 push1");
    run(0.2);
    EXPECT_FALSE(shown(obj("Tika4_Go", b - 1)));
  }
  moves().openFlags[1] = 1;
  locks().lockValue = 2;
  press("Push_Tika4_%d", 1);
  EXPECT_EQ(locks().lockValue, 3);
  EXPECT_EQ(sounds(), "-");
}

// One button-pass panel. Button 1 has its full handler name because "Button1_1" does not fit the
// first panel's pattern "ButtonPass1_%d".
struct Pass {
  const char* handler1;  // handler of button 1
  const char* handler;   // pattern of the other buttons
  const char* display;
  const char* pictures;
  int buttons;
  std::vector<int> answer;
  const char* openFlag;  // the panel's open flag, which it ignores
};

// In each pictures array entry 0 is the idle picture and entry b the one shown for button b.
const Pass kPasses[] = {
    {"Button1_1", "ButtonPass1_%d", "Button1_Go", "Button1_Sp", 2, {1, 2, 2, 1, 2}, "t3open"},
    {"AButtonPass2_1", "AButtonPass2_%d", "Button2_Go", "Button2_Sp", 4, {4, 1, 4, 3, 2}, "t5open"},
    {"AAButtonPass3_1", "AAButtonPass3_%d", "Button3_Go", "Button3_Sp", 2, {2, 1, 2, 2, 1, 1}, "t21open"},
};

class ButtonPassTest : public LocksFixture {
 protected:
  void pressButton(const Pass& p, int b) {
    if (b == 1)
      press(p.handler1);
    else
      press(p.handler, b);
  }
  std::vector<int>& answer(const Pass& p) {
    return intArray(std::string(p.pictures).substr(0, 7) + "_Answer");  // Button1_Answer, ...
  }
};

TEST_F(ButtonPassTest, TheSequenceCountsUpWithEachPressShownForAMoment) {
  for (const Pass& p : kPasses) {
    SCOPED_TRACE(p.display);
    answer(p) = p.answer;
    *flag(p.openFlag) = 1;  // no guard: an opened panel still takes presses
    locks().lockValue = 0;
    int k = 0;
    for (int b : p.answer) {
      pressButton(p, b);
      EXPECT_EQ(pictureOf(p.display), sprite(spr(p.pictures, b)));
      EXPECT_EQ(sounds(), "push1");
      EXPECT_EQ(locks().lockValue, ++k);
      run(0.18);
      EXPECT_EQ(pictureOf(p.display), sprite(spr(p.pictures, b)));
      run(0.02);
      EXPECT_EQ(pictureOf(p.display), sprite(spr(p.pictures, 0)));
    }
    // One more press starts over: 1 for the first button, 0 for another.
    pressButton(p, p.answer[0]);
    EXPECT_EQ(locks().lockValue, 1);
    run(0.2);
    locks().lockValue = static_cast<int>(p.answer.size());
    pressButton(p, p.answer[0] == 1 ? 2 : 1);
    EXPECT_EQ(locks().lockValue, 0);
    run(0.2);
    sounds();
  }
}

TEST_F(ButtonPassTest, APressWhileAPressShowsIsDropped) {
  for (const Pass& p : kPasses) {
    SCOPED_TRACE(p.display);
    answer(p) = p.answer;
    locks().lockValue = 0;
    pressButton(p, p.answer[0]);
    run(0.1);
    pressButton(p, p.answer[1]);
    EXPECT_EQ(locks().lockValue, 1);
    EXPECT_EQ(sounds(), "push1");
    EXPECT_EQ(pictureOf(p.display), sprite(spr(p.pictures, p.answer[0])));
    EXPECT_EQ(world().pendingCalls(), 1u);
    run(0.1);
    pressButton(p, p.answer[1]);
    EXPECT_EQ(locks().lockValue, 2);
    run(0.2);
    sounds();
  }
}

TEST_F(ButtonPassTest, AWrongPressFallsToOneOrZero) {
  for (const Pass& p : kPasses) {
    SCOPED_TRACE(p.display);
    answer(p) = p.answer;
    for (std::size_t m = 1; m < p.answer.size(); ++m)
      for (int b = 1; b <= p.buttons; ++b) {
        if (b == p.answer[m]) continue;
        locks().lockValue = 0;
        for (std::size_t i = 0; i < m; ++i) {
          pressButton(p, p.answer[i]);
          run(0.2);
        }
        pressButton(p, b);
        run(0.2);
        EXPECT_EQ(locks().lockValue, b == p.answer[0] ? 1 : 0) << "prefix " << m << ", button " << b;
      }
    sounds();
  }
}

TEST_F(ButtonPassTest, ADisplayThatIsNotIdleRefusesEveryPress) {
  for (const Pass& p : kPasses) {
    SCOPED_TRACE(p.display);
    answer(p) = p.answer;
    locks().lockValue = 0;
    setPicture(p.display, sprite("outside"));
    for (int b = 1; b <= p.buttons; ++b) pressButton(p, b);
    EXPECT_EQ(locks().lockValue, 0);
    EXPECT_EQ(sounds(), "-");
    EXPECT_EQ(pictureOf(p.display), sprite("outside"));
    EXPECT_EQ(world().pendingCalls(), 0u);
  }
}

}  // namespace
}  // namespace er::test
