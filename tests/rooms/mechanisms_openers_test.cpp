// The lock-panel openers, each as its lock description gives it: what it
// reads, which view it opens and which flag it sets; and the delayed flag of
// opener 13.
#include <string>
#include <vector>

#include "rooms/mechanisms_fixture.hpp"
#include "support/generated/lock_catalogue.hpp"

namespace er::test {
namespace {

struct OpenerCase {
  const char* handler;
  int value;                       // the lock value that opens it (0: a coin puzzle)
  bool second;                     // the value comes in buttonNo2
  int coins;                       // the coin puzzle it reads (0: none)
  std::vector<std::string> needs;  // ItemManager integers, "Panel1_In" (positions 0 and 1) or "t13open"
  const char* opened;
  const char* flag;
  const char* sounds;
};

void PrintTo(const OpenerCase& c, std::ostream* os) { *os << c.handler << (c.second ? " (buttonNo2)" : ""); }

// One case per opener of the lock descriptions (and a second for one that
// also takes its value from buttonNo2), but the stair doors' opener, whose
// flag comes later (below).
std::vector<OpenerCase> openerCases() {
  std::vector<OpenerCase> out;
  for (const OpenerEntry& o : kOpenerCatalogue) {
    if (o.extra && std::string(o.extra) == "stair_doors") continue;
    std::vector<std::string> needs;
    for (const char* n : o.needs)
      if (n) needs.emplace_back(n);
    const char* sounds = o.extra && std::string(o.extra) == "sliding_door" ? "unlock Husuma_Oto" : "unlock";
    for (bool second : {false, true})
      if (!second || o.eitherValue)
        out.push_back({o.handler, o.value, second, o.coinPuzzle, needs, o.opened, o.flag, sounds});
  }
  return out;
}

constexpr const char* kStartView = "TUKUE";
constexpr int kStrayValue = 7;   // a lock value no opener reads
constexpr int kOtherValue2 = 3;  // what buttonNo2 holds when it is not the opening value

class OpenerTest : public MechanismsFixture, public ::testing::WithParamInterface<OpenerCase> {
 protected:
  OpenerTest() { begin(); }

  std::vector<int>& coinPositions(int p) {
    std::vector<int>* all[] = {&items().coinPositions1, &items().coinPositions2, &items().coinPositions3,
                               &items().coinPositions4};
    return *all[p - 1];
  }
  std::vector<int>& coinAnswer(int p) {
    std::vector<int>* all[] = {&items().coinAnswer1, &items().coinAnswer2, &items().coinAnswer3, &items().coinAnswer4};
    return *all[p - 1];
  }
  void setNeed(const std::string& need, int v) {
    if (need == "Panel1_In")
      items().panelHolder1[0] = items().panelHolder1[1] = v;
    else if (need.front() == 't' && need.ends_with("open"))
      room(need) = v;
    else
      item(need) = v;
  }

  // Everything the opener reads, met except for need `drop` (-1: none) and,
  // when `wrongInput`, the lock value or the coin arrangement.
  void arrange(const OpenerCase& c, int drop, bool wrongInput) {
    moves().wallNo = kStartView;
    moves().Display();
    room(c.flag) = 0;
    for (std::size_t i = 0; i < c.needs.size(); ++i) setNeed(c.needs[i], static_cast<int>(i) == drop ? 0 : 1);
    locks().lockValue = c.coins ? kStrayValue : 0;
    locks().secondLockValue = kOtherValue2;
    if (c.coins) {
      std::vector<int>& pos = coinPositions(c.coins);
      std::vector<int> answer;
      for (std::size_t i = 0; i < pos.size(); ++i) answer.push_back(static_cast<int>(i) + 1);
      coinAnswer(c.coins) = answer;
      pos = answer;
      if (wrongInput) std::swap(pos.front(), pos.back());
    } else {
      int v = wrongInput ? c.value + 1 : c.value;
      (c.second ? locks().secondLockValue : locks().lockValue) = v;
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
    EXPECT_EQ(locks().lockValue, buttonNoBefore);
    EXPECT_EQ(world().pendingCalls(), calls);
  }
};

TEST_P(OpenerTest, OpensItsPanelOnceItsConditionHolds) {
  const OpenerCase& c = GetParam();
  arrange(c, -1, false);
  const int buttonNo2 = locks().secondLockValue;
  const Ticks start = world().now();
  tap(c.handler);
  EXPECT_EQ(moves().wallNo, c.opened);
  EXPECT_EQ(sounds(), c.sounds);
  EXPECT_EQ(room(c.flag), 1);
  EXPECT_EQ(locks().lockValue, 0) << "the next lock starts from 0";
  EXPECT_EQ(locks().secondLockValue, buttonNo2) << "buttonNo2 is never reset";
  // The picture follows 0.18 s later.
  runBefore(start, 0.18);
  EXPECT_EQ(canvas(), cellOf(kStartView));
  world().step();
  EXPECT_EQ(canvas(), cellOf(c.opened));
}

TEST_P(OpenerTest, DoesNothingWhileAnyPartOfItsConditionFails) {
  const OpenerCase& c = GetParam();
  arrange(c, -1, true);
  expectInert(c, 0, locks().lockValue);
  for (int drop = 0; drop < static_cast<int>(c.needs.size()); ++drop) {
    SCOPED_TRACE("without " + c.needs[static_cast<std::size_t>(drop)]);
    arrange(c, drop, false);
    expectInert(c, 0, locks().lockValue);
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
  expectInert(c, 1, locks().lockValue);
}

INSTANTIATE_TEST_SUITE_P(AllOpeners, OpenerTest, ::testing::ValuesIn(openerCases()));

TEST_F(MechanismsFixture, TheStairDoorsSlideOpenTwoSecondsAfterTheCoinsFit) {
  begin();
  items().coinAnswer2 = {2, 3, 1};
  items().coinPositions2 = {2, 3, 1};
  locks().lockValue = kStrayValue;
  moves().wallNo = "COINPASS";
  const Ticks start = world().now();
  tap("AButton_Pass_Open13");
  EXPECT_EQ(moves().wallNo, "KAIDAN");
  EXPECT_EQ(room("NoBack_In"), 1);
  EXPECT_EQ(room("t13open"), 0);
  EXPECT_EQ(locks().lockValue, 0);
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
