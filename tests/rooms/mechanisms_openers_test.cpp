// The lock-panel openers, one row per opener: what each one reads, which
// view it opens and which flag it sets; and the delayed flag of opener 13.
#include <string>
#include <vector>

#include "rooms/mechanisms_fixture.hpp"

namespace er::test {
namespace {

struct OpenerCase {
  const char* handler;
  int value;          // the lock value that opens it (0: a coin puzzle)
  bool second;        // the value comes in buttonNo2
  int coins;          // the coin puzzle it reads (0: none)
  std::vector<std::string> needs;  // ItemManager integers, "Panel1_In" (positions 0 and 1) or "t13open"
  const char* opened;
  const char* flag;
  const char* sounds;
};

void PrintTo(const OpenerCase& c, std::ostream* os) { *os << c.handler << (c.second ? " (buttonNo2)" : ""); }

const std::vector<OpenerCase> kCases = {
    {"AButton_Pass_Open1", 1, false, 0, {}, "KOHIPASSOPEN", "t1open", "unlock"},
    {"AButton_Pass_Open2", 1, false, 0, {}, "RISUPASSOPEN", "t2open", "unlock"},
    {"AButton_Pass_Open3", 5, false, 0, {"tama_In", "tama2_In"}, "LIGHTPASSOPEN", "t3open", "unlock"},
    {"AButton_Pass_Open4", 4, false, 0, {}, "BOUPASSOPEN", "t4open", "unlock"},
    {"AButton_Pass_Open4", 4, true, 0, {}, "BOUPASSOPEN", "t4open", "unlock"},
    {"AButton_Pass_Open5", 5, false, 0, {"key_In"}, "CAKEPASSOPEN", "t5open", "unlock"},
    {"AButton_Pass_Open6", 1, false, 0, {"key_In"}, "BOUSIPASSOPEN", "t6open", "unlock"},
    {"AButton_Pass_Open7", 0, false, 1, {}, "MAE", "t7open", "unlock"},
    {"AButton_Pass_Open8", 1, false, 0, {}, "DENKIPASSOPEN", "t8open", "unlock"},
    {"AButton_Pass_Open9", 1, false, 0, {"fire_In"}, "CANDLEPASSOPEN", "t9open", "unlock"},
    {"AButton_Pass_Open10", 6, false, 0, {"tama4_In"}, "POSTPASSOPEN", "t10open", "unlock"},
    {"AButton_Pass_Open11", 1, false, 0, {}, "HANAPASSOPEN", "t11open", "unlock"},
    {"AButton_Pass_Open12", 4, false, 0, {"t13open"}, "CAKEPASSOPEN2", "t12open", "unlock"},
    {"AButton_Pass_Open14", 1, false, 0, {"tama6_In"}, "IEPASSOPEN", "t14open", "unlock"},
    {"AButton_Pass_Open15", 1, false, 0, {"haveItem15"}, "SUZIPASSOPEN", "t15open", "unlock"},
    {"AButton_Pass_Open16", 6, false, 0, {"Panel1_In"}, "LASTPASSOPEN", "t16open", "unlock"},
    {"AButton_Pass_Open17", 1, false, 0, {}, "OMWINEPASSOPEN", "t17open", "unlock"},
    {"AAAAAButton_Pass_Open18", 1, false, 0, {}, "OMMADOPASSOPEN", "t18open", "unlock"},
    {"AAAAAButton_Pass_Open19", 1, false, 0, {}, "OMNIKUPASSOPEN", "t19open", "unlock Husuma_Oto"},
    {"AAAAAButton_Pass_Open20", 0, false, 4, {}, "NIWADOOR", "t20open", "unlock"},
    {"AAAAAButton_Pass_Open21", 6, false, 0, {}, "OMKUTUPASSOPEN", "t21open", "unlock"},
    {"AAAAAButton_Pass_Open22", 5, false, 0, {}, "OMIEPASSOPEN", "t22open", "unlock"},
    {"AAAAAButton_Pass_Open23", 0, false, 3, {}, "OMHOSIPASSOPEN", "t23open", "unlock"},
};

constexpr const char* kStartView = "TUKUE";
constexpr int kStrayValue = 7;   // a lock value no opener reads
constexpr int kOtherValue2 = 3;  // what buttonNo2 holds when it is not the opening value

class OpenerTest : public MechanismsFixture, public ::testing::WithParamInterface<OpenerCase> {
 protected:
  OpenerTest() { begin(); }

  std::vector<int>& coinPositions(int p) {
    std::vector<int>* all[] = {&items().coinPositions1, &items().coinPositions2, &items().coinPositions3, &items().coinPositions4};
    return *all[p - 1];
  }
  std::vector<int>& coinAnswer(int p) {
    std::vector<int>* all[] = {&items().coinAnswer1, &items().coinAnswer2, &items().coinAnswer3, &items().coinAnswer4};
    return *all[p - 1];
  }
  void setNeed(const std::string& need, int v) {
    if (need == "Panel1_In") items().Panel1_In[0] = items().Panel1_In[1] = v;
    else if (need == "t13open") room("t13open") = v;
    else item(need) = v;
  }

  // Everything the opener reads, met except for need `drop` (-1: none) and,
  // when `wrongInput`, the lock value or the coin arrangement.
  void arrange(const OpenerCase& c, int drop, bool wrongInput) {
    moves().wallNo = kStartView;
    moves().Display();
    room(c.flag) = 0;
    for (std::size_t i = 0; i < c.needs.size(); ++i) setNeed(c.needs[i], static_cast<int>(i) == drop ? 0 : 1);
    locks().buttonNo = c.coins ? kStrayValue : 0;
    locks().buttonNo2 = kOtherValue2;
    if (c.coins) {
      std::vector<int>& pos = coinPositions(c.coins);
      std::vector<int> answer;
      for (std::size_t i = 0; i < pos.size(); ++i) answer.push_back(static_cast<int>(i) + 1);
      coinAnswer(c.coins) = answer;
      pos = answer;
      if (wrongInput) std::swap(pos.front(), pos.back());
    } else {
      int v = wrongInput ? c.value + 1 : c.value;
      (c.second ? locks().buttonNo2 : locks().buttonNo) = v;
    }
    audio_.drain();
  }

  // The opener left everything as it was.
  void expectInert(const OpenerCase& c, int flagBefore, int buttonNoBefore) {
    std::size_t calls = world().pendingCalls();
    tap(c.handler);
    EXPECT_EQ(moves().wallNo, kStartView);
    EXPECT_EQ(sounds(), "-");
    EXPECT_EQ(room(c.flag), flagBefore);
    EXPECT_EQ(locks().buttonNo, buttonNoBefore);
    EXPECT_EQ(world().pendingCalls(), calls);
  }
};

TEST_P(OpenerTest, OpensItsPanelOnceItsConditionHolds) {
  const OpenerCase& c = GetParam();
  arrange(c, -1, false);
  const int buttonNo2 = locks().buttonNo2;
  const Ticks start = world().now();
  tap(c.handler);
  EXPECT_EQ(moves().wallNo, c.opened);
  EXPECT_EQ(sounds(), c.sounds);
  EXPECT_EQ(room(c.flag), 1);
  EXPECT_EQ(locks().buttonNo, 0) << "the next lock starts from 0";
  EXPECT_EQ(locks().buttonNo2, buttonNo2) << "buttonNo2 is never reset";
  // The picture follows 0.18 s later.
  runBefore(start, 0.18);
  EXPECT_EQ(canvas(), cellOf(kStartView));
  world().step();
  EXPECT_EQ(canvas(), cellOf(c.opened));
}

TEST_P(OpenerTest, DoesNothingWhileAnyPartOfItsConditionFails) {
  const OpenerCase& c = GetParam();
  arrange(c, -1, true);
  expectInert(c, 0, locks().buttonNo);
  for (int drop = 0; drop < static_cast<int>(c.needs.size()); ++drop) {
    SCOPED_TRACE("without " + c.needs[static_cast<std::size_t>(drop)]);
    arrange(c, drop, false);
    expectInert(c, 0, locks().buttonNo);
  }
  // The same input opens the panel once the condition is complete.
  arrange(c, -1, false);
  tap(c.handler);
  EXPECT_EQ(room(c.flag), 1);
}

TEST_P(OpenerTest, AnOpenPanelStaysAsItIsAndKeepsTheLockValue) {
  const OpenerCase& c = GetParam();
  arrange(c, -1, false);
  room(c.flag) = 1;
  expectInert(c, 1, locks().buttonNo);
}

INSTANTIATE_TEST_SUITE_P(AllOpeners, OpenerTest, ::testing::ValuesIn(kCases));

TEST_F(MechanismsFixture, TheStairDoorsSlideOpenTwoSecondsAfterTheCoinsFit) {
  begin();
  items().coinAnswer2 = {2, 3, 1};
  items().coinPositions2 = {2, 3, 1};
  locks().buttonNo = kStrayValue;
  moves().wallNo = "COINPASS";
  const Ticks start = world().now();
  tap("AButton_Pass_Open13");
  EXPECT_EQ(moves().wallNo, "KAIDAN");
  EXPECT_EQ(room("NoBack_In"), 1);
  EXPECT_EQ(room("t13open"), 0);
  EXPECT_EQ(locks().buttonNo, 0);
  EXPECT_EQ(sounds(), "unlock");

  // Within the window the flag is still 0: a second success repeats its steps.
  runUntil(start, 1.0);
  const Ticks second = world().now();
  tap("AButton_Pass_Open13");
  EXPECT_EQ(sounds(), "unlock");
  EXPECT_EQ(room("NoBack_In"), 1);

  runBefore(start, 2.0);
  EXPECT_EQ(room("t13open"), 0);
  EXPECT_EQ(room("NoBack_In"), 1);
  world().step();
  EXPECT_EQ(room("t13open"), 1);
  EXPECT_EQ(room("NoBack_In"), 0);
  EXPECT_EQ(sounds(), "Husuma_Oto");

  runBefore(second, 2.0);
  EXPECT_EQ(sounds(), "-");
  world().step();
  EXPECT_EQ(sounds(), "Husuma_Oto");
  EXPECT_EQ(room("t13open"), 1);

  // Open for good: the same coins do nothing any more.
  tap("AButton_Pass_Open13");
  EXPECT_EQ(sounds(), "-");
  EXPECT_EQ(room("NoBack_In"), 0);
}

TEST_F(MechanismsFixture, AnUnsetCoinAnswerNeverOpens) {
  begin();
  items().coinPositions1 = {0, 0, 0};  // the answer was never set by the scene
  items().coinAnswer1.clear();
  tap("AButton_Pass_Open7");
  EXPECT_EQ(room("t7open"), 0);
  EXPECT_EQ(sounds(), "-");
}

}  // namespace
}  // namespace er::test
