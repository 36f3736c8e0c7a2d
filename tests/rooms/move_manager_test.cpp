// MoveManager's scene start, per-frame step and save data.
#include <nlohmann/json.hpp>
#include <set>

#include "hotspots.hpp"
#include "model/save_keys.hpp"
#include "navigation.hpp"
#include "rooms/rooms_fixture.hpp"

namespace er::test {
namespace {

class MoveManagerTest : public RoomsFixture {
 protected:
  // The 26 saved integers in save order, as stored ("none" when absent).
  std::vector<int> storedRoomKeys() {
    std::vector<int> out;
    for (const auto& k : save::roomKeys()) out.push_back(stored(k));
    return out;
  }
  std::vector<int> savedFields() {
    std::vector<int> out;
    for (int n = 1; n <= 25; ++n) out.push_back(*moves().openFlag(n));
    out.push_back(moves().orbTriggered);
    return out;
  }
};

TEST_F(MoveManagerTest, AFreshGameStartsAtTheFrontWithEverythingClosed) {
  begin();
  EXPECT_EQ(moves().wallNo, "MAE");
  EXPECT_EQ(canvas(), (Vec3{-700, 0, 0}));
  EXPECT_EQ(savedFields(), std::vector<int>(26, 0));
  EXPECT_EQ(world().find("Tree_Go")->image()->sprite()->name, "tree/0");  // the tree does not start
  EXPECT_EQ(moves().itemsObject, world().find("ItemManager"));
  EXPECT_EQ(moves().rewardObject, nullptr);  // no advert objects in this scene
  world().step();
  EXPECT_EQ(storedRoomKeys(), std::vector<int>(26, 0));
}

TEST_F(MoveManagerTest, OnlyAStoredOneOpensAndTheFirstFrameRewritesTheRest) {
  for (const auto& k : save::roomKeys()) prefs_->set(prefs_->key(k), 1);
  prefs_->set(prefs_->key("KEY_T5OPEN"), 2);
  prefs_->set(prefs_->key("KEY_T6OPEN"), -1);
  begin();
  std::vector<int> want(26, 1);
  want[4] = want[5] = 0;
  EXPECT_EQ(savedFields(), want);
  world().step();
  EXPECT_EQ(storedRoomKeys(), want);
  // Keys of the 26, in order: t1open..t25open, then kakure_In.
  moves().openFlags[25] = 0;
  moves().orbTriggered = 0;
  world().step();
  EXPECT_EQ(stored("KEY_T25OPEN"), 0);
  EXPECT_EQ(stored("KEY_KAKURE"), 0);
}

TEST_F(MoveManagerTest, TheBonusModeStartsAtTheBonusFrontAndAStoredOrbStartsTheTree) {
  prefs_->set(prefs_->key("KEY_OMK"), 1);  // ItemManager's, loaded by its own start before ours
  prefs_->set(prefs_->key(save::kKakure), 1);
  begin();
  EXPECT_EQ(moves().wallNo, "OMMAE");
  EXPECT_EQ(canvas(), (Vec3{-11900, 2516, 0}));
  EXPECT_EQ(moves().orbTriggered, 1);
  // The tree's first, lit frame is up before the first frame is drawn.
  EXPECT_EQ(world().find("Tree_Go")->image()->sprite()->name, "tree/2");  // TREE0 shows the first press
}

TEST_F(MoveManagerTest, AllClearsTheSavedIntegersAndNothingElse) {
  for (const auto& k : save::roomKeys()) prefs_->set(prefs_->key(k), 1);
  begin();
  goTo("KOHIPASS");
  moves().menu.musicOff = 1;
  moves().door = 1;
  tap("All");
  EXPECT_EQ(savedFields(), std::vector<int>(26, 0));
  EXPECT_EQ(moves().wallNo, "KOHIPASS");
  EXPECT_EQ(moves().menu.musicOff, 1);
  EXPECT_EQ(moves().door, 1);
  EXPECT_EQ(storedRoomKeys(), std::vector<int>(26, 1));  // written by the next frame
  world().step();
  EXPECT_EQ(storedRoomKeys(), std::vector<int>(26, 0));
}

TEST_F(MoveManagerTest, TheFramePlacesTheNavigationAndTheSnowByTheView) {
  begin();
  const std::set<std::string> walls{"WALL_FRONT",  "WALL_RIGHT",  "WALL_BACK",  "WALL_LEFT",
                                    "NWALL_FRONT", "NWALL_RIGHT", "NWALL_BACK", "NWALL_LEFT"};
  const std::set<std::string> snowy{"NIWA1", "NIWA2", "ROKAKU", "MON", "OMUE", "OMUE1", "OMUE2"};
  std::vector<std::string> ids;
  for (const auto& v : rooms::allViews()) ids.emplace_back(v.id);
  // Four ids that are no views: empty, unknown, in the wrong case and with a trailing space. Names
  // have to match exactly, and these must get the same positions as a view that is in neither set.
  ids.insert(ids.end(), {"", "NOWHERE", "wall_front", "NIWA1 "});
  for (const std::string& id : ids) {
    moves().wallNo = id;
    world().step();
    // count() gives 1 for a wall view and 0 otherwise, which selects x = 0 or x = -500.
    EXPECT_EQ(pos("LeftRightBack"), (Vec3{walls.count(id) ? 0.0f : -500.0f, -170, 0})) << id;
    EXPECT_EQ(pos("Pyuki_Go"), (Vec3{snowy.count(id) ? 0.0f : 2000.0f, 0, 0})) << id;
    // PMove_Go has the same position for each id; the view plays no part in it.
    EXPECT_EQ(pos("PMove_Go"), (Vec3{2000, 312, 0})) << id;
  }
}

TEST_F(MoveManagerTest, MusicFollowsTheSwitchOnlyForZeroAndOne) {
  begin();
  const struct {
    int off;
    bool shown;
  } steps[] = {{1, false}, {2, false}, {0, true}, {-1, true}, {1, false}};
  for (const auto& s : steps) {
    moves().menu.musicOff = s.off;
    world().step();
    EXPECT_EQ(shown("BGM"), s.shown) << s.off;
  }
}

TEST_F(MoveManagerTest, TheBackBlockerShowsWhileAnyOfTheThreeFlagsIsOne) {
  begin();
  const struct {
    int noBack, items, noBack2;
    bool shown;
  } cases[] = {{0, 0, 0, false}, {1, 0, 0, true}, {0, 1, 0, true}, {0, 0, 1, true},
               {2, 2, 2, false}, {1, 1, 1, true}, {0, 0, 0, false}};
  for (const auto& c : cases) {
    moves().backBlocked = c.noBack;
    items().timedUseRunning = c.items;
    moves().fades.running = c.noBack2;
    world().step();
    EXPECT_EQ(shown("No_Back"), c.shown) << c.noBack << c.items << c.noBack2;
  }
}

TEST_F(MoveManagerTest, HintPageControlsHideOnTheFirstAndLastPageByPicture) {
  begin();
  auto& assets = assets_;
  const struct {
    const char* page;
    bool back, forward;
  } cases[] = {{"page/0", false, true}, {"page/16", true, false}, {"page/1", true, true}, {"page/0", false, true}};
  for (const auto& c : cases) {
    world().find("Kouryaku_Go")->image()->setSprite(assets.sprite(c.page));
    moves().menu.page = 16;  // the counter plays no part: the picture decides
    world().step();
    EXPECT_EQ(shown("PageBack"), c.back) << c.page;
    EXPECT_EQ(shown("PageForward"), c.forward) << c.page;
  }
}

TEST_F(MoveManagerTest, TheSlidingDoorsShowExactlyWhileTheirFlagIsOne) {
  begin();
  for (int t13 : {1, 2, 0, 1}) {
    moves().openFlags[13] = t13;
    world().step();
    EXPECT_EQ(shown("T13OPEN_Go"), t13 == 1) << t13;
    EXPECT_EQ(shown("T13OPEN_Go2"), t13 == 1) << t13;
  }
}

TEST_F(MoveManagerTest, GameSceneLoadsTheGameSceneAgainFromItsSchedule) {
  begin();
  moves().openFlags[3] = 1;
  world().step();
  const int h = moves().classInfo().handler("GAMESCENE");
  ASSERT_GE(h, 0);
  EXPECT_FALSE(moves().classInfo().handlers[static_cast<std::size_t>(h)].isPublic);
  moves().wallNo = "KOHI";
  moves().invoke("GAMESCENE", 3.0);
  for (int i = 0; i < 180; ++i) world().step();
  EXPECT_EQ(moves().wallNo, "MAE");  // a fresh MoveManager, started again
  EXPECT_EQ(moves().openFlags[3], 1);
}

// A MoveManager without a single reference from the scene: every operation
// of the views and navigation runs, and the view still follows the back
// table, the turning rings and the hotspots.
class BareMoveManagerTest : public SceneFixture {
 protected:
  BareMoveManagerTest() { registerRoomBehaviours(classes_); }
};

TEST_F(BareMoveManagerTest, RunsWithoutAnyReferenceAndStillFollowsTheNavigation) {
  writeScene("G", "g.json", R"({"objects": [{"name": "MoveManager", "behaviours": {"MoveManager": {}}}]})");
  world().loadNow("G");
  auto& m = *world().find("MoveManager")->behaviour<Rooms>();
  auto call = [&](std::string_view h) { world().callHandler(m, m.classInfo().handler(std::string(h))); };
  m.orbTriggered = 1;
  m.backBlocked = 1;
  m.openFlags[13] = 1;
  for (const char* id : {"MAE", "UE", "CANDLE", "WALL_LEFT", ""}) {
    m.wallNo = id;
    for (const char* h : {"PushButtonBack", "PushButtonRight", "PushButtonLeft", "AAABack2", "Display", "All"}) call(h);
    for (const auto& hs : rooms::kHotspots) call(hs.name);
    world().step();
  }

  for (const auto& rule : rooms::kBackRules) {
    if (rule.kind != rooms::BackRule::Kind::Parent) continue;
    for (std::string_view from : rule.from) {
      if (from.empty()) break;
      m.wallNo = from;
      call("PushButtonBack");
      EXPECT_EQ(m.wallNo, rule.to) << "back from " << from;
    }
  }
  for (const auto& ring : rooms::kWallRings)
    for (std::size_t i = 0; i < ring.size(); ++i) {
      m.wallNo = ring[i];
      call("PushButtonRight");
      EXPECT_EQ(m.wallNo, ring[(i + 1) % ring.size()]);
      call("PushButtonLeft");
      EXPECT_EQ(m.wallNo, ring[i]);
    }
  int checked = 0;
  for (const auto& hs : rooms::kHotspots) {
    if (hs.source != rooms::Hotspot::Source::Always || hs.holds.action != rooms::Hotspot::Action::Go) continue;
    m.wallNo = "MAE";
    call(hs.name);
    EXPECT_EQ(m.wallNo, hs.holds.view) << hs.name;
    ++checked;
  }
  EXPECT_GT(checked, 10);
}

// Names that older scene data gives MoveManager, kept by nothing: a scene
// that sets them still loads, and they are no fields (the console cannot
// read them); the handlers that only set such a flag still run, and change
// nothing.
TEST_F(BareMoveManagerTest, DroppedNamesOfOlderDataStillLoad) {
  const std::vector<std::string> dropped{"conect",   "conect3", "conect5", "audioSource", "BGM2",       "BGM_In",
                                         "Back2_In", "get",     "push2",   "Kusa_Oto",    "Kisimi_Oto", "Hineri_Oto"};
  nlohmann::json fields = nlohmann::json::object();
  for (const std::string& name : dropped) fields[name] = nullptr;
  fields["conect3"] = "MoveManager";
  fields["BGM2"] = "MoveManager";
  writeScene(
      "Old", "g.json",
      nlohmann::json{{"objects", {{{"name", "MoveManager"}, {"behaviours", {{"MoveManager", fields}}}}}}}.dump());
  world().loadNow("Old");
  auto& m = *world().find("MoveManager")->behaviour<Rooms>();
  for (const std::string& name : dropped) EXPECT_EQ(m.classInfo().field(name), nullptr) << name;
  m.wallNo = "KOHIPASSUP";
  for (const char* h : {"AAABack2", "AABgmOnOff"}) {
    const int handle = m.classInfo().handler(h);
    ASSERT_GE(handle, 0) << h;
    world().callHandler(m, handle);
  }
  EXPECT_EQ(m.wallNo, "KOHIPASSUP");
  EXPECT_EQ(m.menu.musicOff, 0);
}

// A touch on an IgnoreTouch control goes on to the control beneath it.
class IgnoreTouchTest : public RoomsFixture {};

TEST_F(IgnoreTouchTest, ATouchPassesThroughToTheControlBeneath) {
  writeScene("G", "g.json", R"({"objects": [
    {"name": "MoveManager", "behaviours": {"MoveManager": {}}},
    {"name": "Beneath", "size": [100, 100], "button": ["MoveManager.AAAAShort1"]},
    {"name": "Over", "size": [200, 200], "image": true, "button_type": "IgnoreTouch",
     "button": ["MoveManager.All"]}]})");
  world().loadNow("G");
  auto& m = *world().find("MoveManager")->behaviour<Rooms>();
  m.openFlags[1] = 1;
  EXPECT_EQ(world().tap(Vec2{10, -20}), world().find("Beneath"));
  EXPECT_EQ(m.shortcut.taps[0], 1);
  EXPECT_EQ(m.openFlags[1], 1);                   // the covering control's handler never ran
  EXPECT_EQ(world().tap(Vec2{90, 90}), nullptr);  // over nothing else: no control takes it
  EXPECT_EQ(m.openFlags[1], 1);
}

}  // namespace
}  // namespace er::test
