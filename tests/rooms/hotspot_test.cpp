// The hotspots into close-ups and lock panels.
#include <set>

#include "hotspots.hpp"
#include "rooms/rooms_fixture.hpp"

namespace er::test {
namespace {

// One branch of a hotspot: the view it stores ("" keeps the view, "*FADE"
// starts the fade and keeps the view for it) and the clip it plays ("" none).
struct Branch {
  // A null must not reach expectBranch, which builds a std::string from it. Rows with a null
  // `otherwise` have no owner, and the table test runs only `holds` for those.
  const char* view;  // null: the hotspot has no such branch
  // Must not be null: expectBranch dereferences it to tell "" from a clip name.
  const char* sound;
};
// A hotspot's condition reads `field` of `owner` ("MoveManager", "ItemManager",
// "orb" for entries 0 and 1 of ItemManager.Panel2_In, "" for none) and holds
// when it is exactly `want`.
struct HotspotCase {
  // Both the name that tap calls and the key compared with rooms::kHotspots, so each row needs a
  // name of its own.
  const char* handler;
  const char* owner;
  // Ignored for the owner "orb", where setCondition writes Panel2_In directly.
  const char* field;
  // Has to be 0 or 1, because the table test derives a failing value as 1 - want and uses 2 as
  // another.
  int want;
  // An `otherwise` of {"", ""} is a real branch that is tapped and must keep the view silently,
  // unlike one with a null view.
  Branch holds, otherwise;
};

// Every hotspot as the rooms were designed, in the order of their tables:
// plain, plain with a sound, lock panels, closed once a flag is set, item
// uses, doors through the fade.
constexpr HotspotCase kCases[] = {
    {"AAKohi", "", "", 1, {"KOHI", ""}, {nullptr, ""}},
    {"AAAAUehana", "", "", 1, {"HANA", ""}, {nullptr, ""}},
    {"AAAAAOmsofa2", "", "", 1, {"OMSOFA2", ""}, {nullptr, ""}},
    {"AAKohipassup", "", "", 1, {"KOHIPASSUP", ""}, {nullptr, ""}},
    {"AAAAHANApassup", "", "", 1, {"HANAPASSUP", ""}, {nullptr, ""}},
    {"AAAAAOmPlant", "", "", 1, {"OMPLANT", ""}, {nullptr, ""}},
    {"AARisupassup", "", "", 1, {"RISUPASSUP", ""}, {nullptr, ""}},
    {"AAAAIe", "", "", 1, {"IE", ""}, {nullptr, ""}},
    {"AAAAAOmUra", "", "", 1, {"OMURA1", ""}, {nullptr, ""}},
    {"AALight", "", "", 1, {"LIGHT", ""}, {nullptr, ""}},
    {"AAAAKaidan", "", "", 1, {"KAIDAN", ""}, {nullptr, ""}},
    {"AAAAAOmUra2", "", "", 1, {"OMURA2", ""}, {nullptr, ""}},
    {"AAABousi1", "", "", 1, {"BOUSI1", ""}, {nullptr, ""}},
    {"AAAAIepassup", "", "", 1, {"IEPASSUP", ""}, {nullptr, ""}},
    {"AAAAAOmUra3", "", "", 1, {"OMURA3", ""}, {nullptr, ""}},
    {"AAABousi2", "", "", 1, {"BOUSI2", ""}, {nullptr, ""}},
    {"AAAASuzipassup", "", "", 1, {"SUZIPASSUP", ""}, {nullptr, ""}},
    {"AAAAAOmOrbhako", "", "", 1, {"OMORBHAKO", ""}, {nullptr, ""}},
    {"AAABousi3", "", "", 1, {"BOUSI3", ""}, {nullptr, ""}},
    {"AAAALastpassup", "", "", 1, {"LASTPASSUP", ""}, {nullptr, ""}},
    {"AAAAAOMEsp", "", "", 1, {"OMESP", ""}, {nullptr, ""}},
    {"AAABou", "", "", 1, {"BOU", ""}, {nullptr, ""}},
    {"AAAAMon", "", "", 1, {"MON", ""}, {nullptr, ""}},
    {"AAAAAOMWinepassup", "", "", 1, {"OMWINEPASSUP", ""}, {nullptr, ""}},
    {"AAABousipassup", "", "", 1, {"BOUSIPASSUP", ""}, {nullptr, ""}},
    {"AAAASCake", "", "", 1, {"SCAKE", ""}, {nullptr, ""}},
    {"AAAAAOMMado", "", "", 1, {"OMMADO", ""}, {nullptr, ""}},
    {"AAARokaku", "", "", 1, {"ROKAKU", ""}, {nullptr, ""}},
    {"AAAASCake1", "", "", 1, {"SCAKE1", ""}, {nullptr, ""}},
    {"AAAAAOMMadopassup", "", "", 1, {"OMMADOPASSUP", ""}, {nullptr, ""}},
    {"AAARokakuoku", "", "", 1, {"ROKAKUOKU", ""}, {nullptr, ""}},
    {"AAAASCake2", "", "", 1, {"SCAKE2", ""}, {nullptr, ""}},
    {"AAAAAOMTana", "", "", 1, {"OMTANA", ""}, {nullptr, ""}},
    {"AAADenki1", "", "", 1, {"DENKI1", ""}, {nullptr, ""}},
    {"AAAASCake3", "", "", 1, {"SCAKE3", ""}, {nullptr, ""}},
    {"AAAAAAOMUe1", "", "", 1, {"OMUE1", ""}, {nullptr, ""}},
    {"AAADenki2", "", "", 1, {"DENKI2", ""}, {nullptr, ""}},
    {"AAAASCake4", "", "", 1, {"SCAKE4", ""}, {nullptr, ""}},
    {"AAAAAAOMUe2", "", "", 1, {"OMUE2", ""}, {nullptr, ""}},
    {"AAADenki3", "", "", 1, {"DENKI3", ""}, {nullptr, ""}},
    {"AAAASCake5", "", "", 1, {"SCAKE5", ""}, {nullptr, ""}},
    {"AAAAAAOMCandle", "", "", 1, {"OMCANDLE", ""}, {nullptr, ""}},
    {"AAADenkipassup", "", "", 1, {"DENKIPASSUP", ""}, {nullptr, ""}},
    {"AAAAABangou", "", "", 1, {"BANGOU", ""}, {nullptr, ""}},
    {"AAAAAAOMKutu", "", "", 1, {"OMKUTU", ""}, {nullptr, ""}},
    {"AAAACandle", "", "", 1, {"CANDLE", ""}, {nullptr, ""}},
    {"AAAAABangou2", "", "", 1, {"BANGOU2", ""}, {nullptr, ""}},
    {"AAAAAAOMKori", "", "", 1, {"OMKORI", ""}, {nullptr, ""}},
    {"AAAANiwatabel", "", "", 1, {"NIWATABEL", ""}, {nullptr, ""}},
    {"AAAAAOmWine", "", "", 1, {"OMWINE", ""}, {nullptr, ""}},
    {"AAAAAAOMIe", "", "", 1, {"OMIE", ""}, {nullptr, ""}},
    {"AAAAKami", "", "", 1, {"KAMI", ""}, {nullptr, ""}},
    {"AAAAAOmisu1", "", "", 1, {"OMISU1", ""}, {nullptr, ""}},
    {"AAAAAAOMNiwadoor", "", "", 1, {"NIWADOOR", ""}, {nullptr, ""}},
    {"AAAAGenkan", "", "", 1, {"GENKAN", ""}, {nullptr, ""}},
    {"AAAAAOmisu2", "", "", 1, {"OMISU2", ""}, {nullptr, ""}},
    {"AAAAAAOMdoor", "", "", 1, {"OMDOOR", ""}, {nullptr, ""}},
    {"AAAAUeTabel", "", "", 1, {"UETABEL", ""}, {nullptr, ""}},
    {"AAAAAOmtabel", "", "", 1, {"OMTABEL", ""}, {nullptr, ""}},
    {"AAAAUeCake", "", "", 1, {"UECAKE", ""}, {nullptr, ""}},
    {"AAAAAOmsofa1", "", "", 1, {"OMSOFA1", ""}, {nullptr, ""}},
    {"AAAACandlepass2", "", "", 1, {"CANDLEPASSOPEN2", "Ki_Oto"}, {nullptr, ""}},
    {"AAAAAOmsofadoke", "", "", 1, {"OMSOFADOKE", "Zabuton_Oto"}, {nullptr, ""}},
    {"AAKohipass", "MoveManager", "t1open", 1, {"KOHIPASSOPEN", ""}, {"KOHIPASS", ""}},
    {"AARisupass", "MoveManager", "t2open", 1, {"RISUPASSOPEN", ""}, {"RISUPASS", ""}},
    {"AALightpass", "MoveManager", "t3open", 1, {"LIGHTPASSOPEN", ""}, {"LIGHTPASS", ""}},
    {"AAAboupass", "MoveManager", "t4open", 1, {"BOUPASSOPEN", ""}, {"BOUPASS", ""}},
    {"AAAcakepass", "MoveManager", "t5open", 1, {"CAKEPASSOPEN", ""}, {"CAKEPASS", ""}},
    {"AAABousipass", "MoveManager", "t6open", 1, {"BOUSIPASSOPEN", ""}, {"BOUSIPASS", ""}},
    {"AAADenkipass", "MoveManager", "t8open", 1, {"DENKIPASSOPEN", ""}, {"DENKIPASS", ""}},
    {"AAAACandlepass", "MoveManager", "t9open", 1, {"CANDLEPASSOPEN", ""}, {"CANDLEPASS", ""}},
    {"AAAAPostpass", "MoveManager", "t10open", 1, {"POSTPASSOPEN", ""}, {"POSTPASS", ""}},
    {"AAAAHANApass", "MoveManager", "t11open", 1, {"HANAPASSOPEN", ""}, {"HANAPASS", ""}},
    {"AAAACakepass2", "MoveManager", "t12open", 1, {"CAKEPASSOPEN2", ""}, {"CAKEPASS2", ""}},
    {"AAAAKabe", "MoveManager", "t13open", 1, {"CANDLE", ""}, {"KABE", ""}},
    {"AAAAIepass", "MoveManager", "t14open", 1, {"IEPASSOPEN", ""}, {"IEPASS", ""}},
    {"AAAASuzipass", "MoveManager", "t15open", 1, {"SUZIPASSOPEN", ""}, {"SUZIPASS", ""}},
    {"AAAALastpass", "MoveManager", "t16open", 1, {"LASTPASSOPEN", ""}, {"LASTPASS", ""}},
    {"AAAAAOMWinepass", "MoveManager", "t17open", 1, {"OMWINEPASSOPEN", ""}, {"OMWINEPASS", ""}},
    {"AAAAAOMMadopass", "MoveManager", "t18open", 1, {"OMMADOPASSOPEN", ""}, {"OMMADOPASS", ""}},
    {"AAAAAOMNikupass", "MoveManager", "t19open", 1, {"OMNIKUPASSOPEN", "Husuma_Oto"}, {"OMNIKUPASS", ""}},
    {"AAAAAAOMKutupass", "MoveManager", "t21open", 1, {"OMKUTUPASSOPEN", ""}, {"OMKUTUPASS", ""}},
    {"AAAAAAOMiepass", "MoveManager", "t22open", 1, {"OMIEPASSOPEN", ""}, {"OMIEPASS", ""}},
    {"AAAAAAOMHosipass", "MoveManager", "t23open", 1, {"OMHOSIPASSOPEN", "open"}, {"OMHOSIPASS", ""}},
    {"AATukue", "MoveManager", "t7open", 0, {"TUKUE", ""}, {"", ""}},
    {"AATukue2", "MoveManager", "t7open", 0, {"TUKUE2", ""}, {"", ""}},
    {"AARisu", "MoveManager", "t7open", 0, {"RISU", ""}, {"", ""}},
    {"AAHoso", "MoveManager", "t7open", 0, {"HOSO", ""}, {"", ""}},
    {"AAATana", "MoveManager", "t7open", 0, {"TANA", ""}, {"", ""}},
    {"AAAMado", "MoveManager", "t7open", 0, {"MADO", ""}, {"", ""}},
    {"AAAPre", "MoveManager", "t7open", 0, {"PRE", ""}, {"", ""}},
    {"AAAADaruma", "MoveManager", "t13open", 0, {"DARUMA", ""}, {"", ""}},
    {"AAAAHekomi", "MoveManager", "kakure_In", 0, {"HEKOMI", ""}, {"", ""}},
    {"AAATanaopen", "ItemManager", "key_In", 1, {"TANAOPEN", "open"}, {"", ""}},
    {"AAAAAAOMTanaopen", "ItemManager", "key2_In", 1, {"OMTANAOPEN", "open"}, {"", ""}},
    {"AAAAIeNezi", "ItemManager", "nezi_In", 1, {"IEOPEN", "Ki_Oto"}, {"NEZI", ""}},
    {"AAAAE", "ItemManager", "nezi2_In", 1, {"EOPEN", "Ki_Oto"}, {"E", ""}},
    {"AAAAEnezi", "ItemManager", "nezi2_In", 1, {"EOPEN", "Ki_Oto"}, {"ENEZI", ""}},
    {"AAAAAOmOrbhakoopen", "orb", "Panel2_In", 1, {"OMORBHAKOOPEN", ""}, {"", ""}},
    {"AAAPrepass", "MoveManager", "t7open", 1, {"*FADE", "Door_Oto"}, {"PREPASS", ""}},
    {"AAAACoinpass", "MoveManager", "t13open", 1, {"*FADE", "Kai_Oto"}, {"COINPASS", ""}},
    {"AAAAAAOMCoinpass", "MoveManager", "t20open", 1, {"*FADE", "tetugousi_Oto"}, {"OMCOINPASS", ""}},
    {"AAAANaka", "", "", 1, {"*FADE", "Door_Oto"}, {nullptr, ""}},
};

class HotspotTest : public RoomsFixture {
 protected:
  // Sets a case's condition to `value` (the orb: both panel entries).
  void setCondition(const HotspotCase& c, int value) {
    std::string owner = c.owner;
    if (owner == "MoveManager")
      intField(moves(), c.field) = value;
    else if (owner == "ItemManager")
      intField(items(), c.field) = value;
    else if (owner == "orb")
      items().panelHolder2[0] = items().panelHolder2[1] = value;
  }

  // Taps the hotspot from a view and checks what the branch does.
  void expectBranch(const HotspotCase& c, const Branch& b, const char* why) {
    const std::string from = "KOHI";
    goTo(from);
    scrambleCanvas();
    moves().fades.running = 0;
    audio_.drain();
    tap(c.handler);
    const std::string view = b.view;
    const bool fade = view == "*FADE";
    const std::string want = fade || view.empty() ? from : view;
    EXPECT_EQ(moves().wallNo, want) << c.handler << " " << why;
    if (std::string(c.handler) == "AAAANaka")
      EXPECT_EQ(canvas(), (Vec3{1, 2, 0})) << "the door leaves the canvas";
    else
      EXPECT_EQ(canvas(), cellOf(want)) << c.handler << " " << why;
    EXPECT_EQ(moves().fades.running, fade ? 1 : 0) << c.handler << " " << why;
    EXPECT_EQ(sounds(), *b.sound ? b.sound : "-") << c.handler << " " << why;
  }
};

// Walks the table once for the branches and collects the names on the way, then uses them to check
// that table and bindings cover each other.
TEST_F(HotspotTest, EveryHotspotTakesItsBranchOnlyWhenItsValueIsExact) {
  begin();
  std::set<std::string> names;
  for (const HotspotCase& c : kCases) {
    names.insert(c.handler);
    // Without an owner there is nothing to set and no second branch, so the row ends here before
    // its null view could be used.
    if (!*c.owner) {
      expectBranch(c, c.holds, "(no condition)");
      continue;
    }
    setCondition(c, c.want);
    expectBranch(c, c.holds, "while its condition holds");
    // The other value, and a value that is neither 0 nor 1, both fail the test.
    for (int other : {1 - c.want, 2}) {
      setCondition(c, other);
      expectBranch(c, c.otherwise, other == 2 ? "with the value 2" : "while its condition fails");
    }
    // Several rows share a field, such as t7open and t13open, so the 2 left by the loop is cleared
    // before the next row.
    setCondition(c, 0);
  }
  // The set swallows repeats, so a row pasted twice in place of another shows up as a smaller
  // count. Adding or removing a hotspot means changing this number too.
  EXPECT_EQ(names.size(), 103u);
  // The handlers bound are exactly these.
  std::set<std::string> bound;
  for (const auto& h : rooms::kHotspots) bound.insert(std::string(h.name));
  // Comparing whole sets fails in both directions: for a bound handler without a row and for a row
  // without a bound handler.
  EXPECT_EQ(bound, names);
}

TEST_F(HotspotTest, TheOrbBoxOpensOnlyWithBothPanelPieces) {
  begin();
  for (auto [first, second] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 2}, std::pair{1, 1}}) {
    goTo("OMESP");
    items().panelHolder2[0] = first;
    items().panelHolder2[1] = second;
    tap("AAAAAOmOrbhakoopen");
    EXPECT_EQ(moves().wallNo, first == 1 && second == 1 ? "OMORBHAKOOPEN" : "OMESP") << first << second;
  }
}

// Follows each fade door past the tap, where the table test stops, to the view it finally reaches.
TEST_F(HotspotTest, TheFadeDoorsChangeTheViewOnlyWhenTheFadeIsAtItsDarkest) {
  begin();
  const struct {
    const char* from;
    const char* handler;
    // Null for AAAANaka, which fades without a condition.
    const char* flag;
    // The fade picks this from the view shown at its darkest step, so it depends on `from` and not
    // on the handler.
    const char* to;
  } doors[] = {{"MAE", "AAAPrepass", "t7open", "NIWA1"},
               {"KAIDAN", "AAAACoinpass", "t13open", "UE"},
               {"NIWADOOR", "AAAAAAOMCoinpass", "t20open", "OMUE"},
               {"GENKAN", "AAAANaka", nullptr, "USIRO"}};
  for (const auto& d : doors) {
    goTo(d.from);
    if (d.flag) intField(moves(), d.flag) = 1;
    tap(d.handler);
    // Straight after the tap, view and canvas must still be those of the start; a swap made by the
    // handler itself would fail here.
    EXPECT_EQ(moves().wallNo, d.from);
    EXPECT_EQ(canvas(), cellOf(d.from));
    // Enough frames to pass the darkest step, which is due 0.26 s after the tap (13 steps of 0.02
    // s).
    for (int i = 0; i < 40; ++i) world().step();
    EXPECT_EQ(moves().wallNo, d.to) << d.handler;
    EXPECT_EQ(canvas(), cellOf(d.to)) << d.handler;
  }
}

// Loads a scene holding nothing but a MoveManager, so the handlers must cope with a missing
// ItemManager as well as a missing canvas.
TEST_F(HotspotTest, AnItemConditionWithoutAnItemManagerReadsAsNotMet) {
  writeScene("GameScene", "g.json", R"({"objects": [{"name": "MoveManager", "behaviours": {"MoveManager": {}}}]})");
  world().loadNow("GameScene");
  // Fetched after the load, since the reference belongs to the behaviour of the scene just loaded.
  auto& m = *world().find("MoveManager")->behaviour<MoveManager>();
  m.wallNo = "IE";
  tap("AAAAIeNezi");
  // The unmet condition takes the `otherwise` branch, which here stores a view of its own.
  EXPECT_EQ(m.wallNo, "NEZI");
  m.wallNo = "TANA";
  tap("AAATanaopen");
  // This handler has an empty `otherwise`, so the unmet condition must leave the view alone.
  EXPECT_EQ(m.wallNo, "TANA");
}

}  // namespace
}  // namespace er::test
