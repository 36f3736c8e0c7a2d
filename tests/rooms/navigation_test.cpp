// Turning and going back.
#include "navigation.hpp"

#include <regex>
#include <set>
#include <sstream>

#include "rooms/rooms_fixture.hpp"

namespace er::test {
namespace {

// Where back leads from each named view, as the view tree was designed.
constexpr const char* kBackTree = R"(
| "MAE", "TUKUE2", "HOSO", "PRE", "E", "EOPEN" | "USIRO" |
| "USIRO", "TUKUE", "RISU", "TANA", "MADO", "PREPASS", "KAIDAN" | "MAE" |
| "KOHIPASSUP" | "KOHIPASS" |
| "KOHIPASS", "KOHIPASSOPEN", "SCAKE" | "TUKUE2" |
| "KOHI", "RISUPASS", "RISUPASSOPEN" | "TUKUE" |
| "RISUPASSUP" | "RISUPASS" |
| "BOUSIPASS", "BOUSIPASSOPEN", "LIGHT" | "HOSO" |
| "LIGHTPASS", "LIGHTPASSOPEN", "TANAOPEN" | "TANA" |
| "BOUSI1", "BOUSI2", "BOUSI3", "BOUPASS", "BOUPASSOPEN", "BANGOU" | "TANAOPEN" |
| "BOU", "CAKEPASS", "CAKEPASSOPEN" | "MADO" |
| "BOUSIPASSUP" | "BOUSIPASS" |
| "NIWA2", "ROKAKU", "MON" | "NIWA1" |
| "NIWA1", "DARUMA", "KABE", "GENKAN", "HEKOMI" | "NIWA2" |
| "ROKAKUOKU", "DENKI1", "DENKI2", "DENKI3", "HANA" | "ROKAKU" |
| "DENKIPASS", "DENKIPASSOPEN" | "KABE" |
| "CANDLE" | "NIWA2" when `t13open` is 1, otherwise "KABE" |
| "DENKIPASSUP" | "DENKIPASS" |
| "IE", "KAMI", "CANDLEPASS", "CANDLEPASSOPEN" | "NIWATABEL" |
| "CANDLEPASSOPEN2" | "CANDLEPASSOPEN" |
| "POSTPASS", "POSTPASSOPEN" | "GENKAN" |
| "UECAKE", "HANAPASS", "HANAPASSOPEN" | "UETABEL" |
| "HANAPASSUP" | "HANAPASS" |
| "CAKEPASS2", "CAKEPASSOPEN2", "NIWATABEL" | "ROKAKUOKU" |
| "NEZI", "IEOPEN" | "IE" |
| "COINPASS" | "KAIDAN" |
| "UE" | no change of view id: starts the fade sequence and plays `Kai_Oto` (see Algorithms) |
| "IEPASS", "IEPASSOPEN", "UETABEL" | "UE" |
| "IEPASSUP" | "IEPASS" |
| "ENEZI" | "E" |
| "SUZIPASS", "SUZIPASSOPEN", "LASTPASS", "LASTPASSOPEN" | "EOPEN" |
| "SUZIPASSUP" | "SUZIPASS" |
| "LASTPASSUP" | "LASTPASS" |
| "SCAKE1", "SCAKE2", "SCAKE3", "SCAKE4", "SCAKE5" | "SCAKE" |
| "BANGOU2" | "CANDLE" |
| "OMUSIRO", "OMTABEL", "OMSOFA1", "OMSOFA2", "OMPLANT", "NIWADOOR", "OMDOOR", "OMESP", "OMTANA" | "OMMAE" |
| "OMMAE", "OMMADO", "OMISU1", "OMISU2" | "OMUSIRO" |
| "OMMADOPASS", "OMMADOPASSOPEN", "OMWINE" | "OMTABEL" |
| "OMURA1", "OMURA3" | "OMPLANT" |
| "OMURA2" | "OMURA1" |
| "OMSOFADOKE" | "OMSOFA1" |
| "OMHOSIPASS", "OMHOSIPASSOPEN", "OMORBHAKO", "OMORBHAKOOPEN" | "OMESP" |
| "OMWINEPASS", "OMWINEPASSOPEN" | "OMSOFA2" |
| "OMWINEPASSUP" | "OMWINEPASS" |
| "OMMADOPASSUP" | "OMMADOPASS" |
| "OMTANAOPEN", "OMNIKUPASS", "OMNIKUPASSOPEN" | "OMTANA" |
| "OMUE1", "OMUE2" | "OMUE" |
| "OMCANDLE", "OMKORI" | "OMUE1" |
| "OMIEPASS", "OMIEPASSOPEN", "OMKUTU" | "OMUE2" |
| "OMUE" | no change of view id: starts the fade sequence and plays `tetugousi_Oto` (see Algorithms) |
| "OMKUTUPASS", "OMKUTUPASSOPEN", "OMIE" | "OMTANAOPEN" |
| "OMCOINPASS" | "NIWADOOR" |
)";

// One parsed line of kBackTree: the views in `from` share the single parent `to`. Tests draw their
// expectations from these rows instead of asking rooms for them, so the written tree and the rules
// in rooms are held against each other.
struct BackRow {
  std::vector<std::string> from;
  std::string to;  // empty: not a plain parent (told in its own test)
};

// Cuts each line at its bars: the text between the first and second bar lists the views, the text
// between the second and the last one tells where back leads.
std::vector<BackRow> backTree() {
  std::vector<BackRow> out;
  std::istringstream lines(kBackTree);
  const std::regex quoted("\"([A-Z0-9_]+)\"");
  const std::regex plainParent(R"re(^\s*"([A-Z0-9_]+)"\s*$)re");
  for (std::string line; std::getline(lines, line);) {
    // The raw string opens with a newline, so the first line read is empty, and substr(1, ...) on
    // an empty string would throw.
    if (line.empty()) continue;
    // Searching from 1 steps over the bar that opens the line.
    auto bar = line.find('|', 1);
    std::string from = line.substr(1, bar - 1), to = line.substr(bar + 1, line.rfind('|') - bar - 1);
    BackRow row;
    for (std::sregex_iterator it(from.begin(), from.end(), quoted), end; it != end; ++it) row.from.push_back((*it)[1]);
    std::smatch m;
    // regex_match has to cover the whole cell, so `"USIRO"` alone gives a parent. The "CANDLE"
    // cell, with two ids and a condition, and the two cells in prose do not match and leave `to`
    // empty.
    if (std::regex_match(to, m, plainParent)) row.to = m[1];
    out.push_back(row);
  }
  return out;
}

// Nothing is loaded until begin() runs, so each test calls it before touching moves() or locks().
// googletest builds a new fixture per test, so flags set in one do not reach the next.
class NavigationTest : public RoomsFixture {};

TEST_F(NavigationTest, BackLeadsEveryNamedViewToItsParentAndDropsTheLockValue) {
  begin();
  const auto rows = backTree();
  std::set<std::string> covered;
  int plain = 0;
  for (const BackRow& row : rows)
    for (const std::string& from : row.from) {
      EXPECT_TRUE(covered.insert(from).second) << from << " has two rows";
      if (row.to.empty()) continue;
      ++plain;
      goTo(from);
      locks().lockValue = 3;
      tap("PushButtonBack");
      EXPECT_EQ(moves().wallNo, row.to) << "back from " << from;
      EXPECT_EQ(canvas(), cellOf(row.to)) << "back from " << from;
      EXPECT_EQ(locks().lockValue, 0) << from;
    }
  EXPECT_EQ(plain, 129);
  // Every named view has exactly one row, and only the named views have one.
  std::set<std::string> named;
  for (const auto& v : rooms::allViews())
    if (rooms::findBackRule(v.id)) named.insert(std::string(v.id));
  EXPECT_EQ(named, covered);
  EXPECT_EQ(covered.size(), 132u);
  EXPECT_EQ(rooms::backRuleViewCount(), 132u);
  EXPECT_EQ(sounds(), "-");
}

TEST_F(NavigationTest, BackFromTheCandleShelfDependsOnTheSlidingDoors) {
  begin();
  for (int t13 : {0, 1, 2}) {
    moves().openFlags[13] = t13;
    goTo("CANDLE");
    tap("PushButtonBack");
    EXPECT_EQ(moves().wallNo, t13 == 1 ? "NIWA2" : "KABE") << t13;
  }
}

TEST_F(NavigationTest, BackFromTheLandingsStartsTheFadeAndLeavesTheViewForIt) {
  begin();
  const struct {
    const char* from;
    const char* sound;
    const char* after;  // once the fade has passed its darkest step
  } cases[] = {{"UE", "Kai_Oto", "MAE"}, {"OMUE", "tetugousi_Oto", "OMMAE"}};
  for (const auto& c : cases) {
    goTo(c.from);
    scrambleCanvas();
    locks().lockValue = 6;
    tap("PushButtonBack");
    EXPECT_EQ(moves().wallNo, c.from);
    EXPECT_EQ(canvas(), cellOf(c.from));  // placed again at once
    EXPECT_EQ(moves().fades.running, 1);
    EXPECT_EQ(locks().lockValue, 0);
    EXPECT_EQ(sounds(), c.sound);
    for (int i = 0; i < 40; ++i) world().step();
    EXPECT_EQ(moves().wallNo, c.after) << c.from;
    EXPECT_EQ(moves().fades.running, 0) << c.from;
  }
}

TEST_F(NavigationTest, BackElsewhereKeepsTheViewButStillDropsTheLockValue) {
  begin();
  for (const char* id : {"WALL_LEFT", "NWALL_BACK", "25_2", "1_19", "12_20", "NOWHERE", ""}) {
    goTo("KOHI");
    moves().wallNo = id;
    locks().lockValue = 4;
    tap("PushButtonBack");
    EXPECT_EQ(moves().wallNo, id);
    EXPECT_EQ(locks().lockValue, 0) << id;
    if (rooms::findView(id))
      EXPECT_EQ(canvas(), cellOf(id)) << id;
    else
      EXPECT_EQ(canvas(), cellOf("KOHI")) << id;
  }
}

TEST_F(NavigationTest, BackChainsUpToTheMainViewsWhichLeadToEachOther) {
  begin();
  goTo("KOHIPASSUP");
  std::vector<std::string> seen;
  // Five taps, one more than needed to reach "MAE", so the last shows that back from there returns
  // to "USIRO" instead of stopping.
  for (int i = 0; i < 5; ++i) {
    tap("PushButtonBack");
    seen.push_back(moves().wallNo);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"KOHIPASS", "TUKUE2", "USIRO", "MAE", "USIRO"}));
  for (auto [a, b] : {std::pair{"NIWA1", "NIWA2"}, std::pair{"OMMAE", "OMUSIRO"}}) {
    goTo(a);
    tap("PushButtonBack");
    EXPECT_EQ(moves().wallNo, b);
    tap("PushButtonBack");
    EXPECT_EQ(moves().wallNo, a);
  }
}

// Each ring lists the views in the order its handler visits them, so the left rings run opposite
// to the right ones. goTo is called once per start; after that only the taps move the canvas.
TEST_F(NavigationTest, TurningCyclesTheWallRings) {
  begin();
  const struct {
    const char* handler;
    const char* ring[4];
  } rings[] = {
      {"PushButtonRight", {"WALL_FRONT", "WALL_RIGHT", "WALL_BACK", "WALL_LEFT"}},
      {"PushButtonLeft", {"WALL_FRONT", "WALL_LEFT", "WALL_BACK", "WALL_RIGHT"}},
      {"PushButtonRight", {"NWALL_FRONT", "NWALL_RIGHT", "NWALL_BACK", "NWALL_LEFT"}},
      {"PushButtonLeft", {"NWALL_FRONT", "NWALL_LEFT", "NWALL_BACK", "NWALL_RIGHT"}},
  };
  for (const auto& r : rings)
    for (int start = 0; start < 4; ++start) {
      goTo(r.ring[start]);
      for (int step = 1; step <= 4; ++step) {
        tap(r.handler);
        // The remainder wraps the ring: from start 3, step 1 gives (3 + 1) % 4 = 0, and step 4 is
        // back at the start.
        const char* want = r.ring[(start + step) % 4];
        EXPECT_EQ(moves().wallNo, want) << r.handler << " from " << r.ring[start];
        EXPECT_EQ(canvas(), cellOf(want));
      }
    }
}

TEST_F(NavigationTest, TurningOffTheRingsOnlyPlacesTheCanvasAgain) {
  begin();
  for (const char* id : {"MAE", "OMMAE", "KOHIPASS", "25_2"})
    for (const char* handler : {"PushButtonRight", "PushButtonLeft"}) {
      goTo(id);
      scrambleCanvas();
      tap(handler);
      EXPECT_EQ(moves().wallNo, id);
      EXPECT_EQ(canvas(), cellOf(id)) << handler << " on " << id;
    }
  locks().lockValue = 2;
  tap("PushButtonRight");
  EXPECT_EQ(locks().lockValue, 2);  // turning leaves a lock's value alone
}

TEST_F(NavigationTest, SecondBackLeavesTheView) {
  begin();
  goTo("KOHIPASSUP");
  tap("AAABack2");
  EXPECT_EQ(moves().wallNo, "KOHIPASSUP");
  EXPECT_EQ(canvas(), cellOf("KOHIPASSUP"));
}

}  // namespace
}  // namespace er::test
