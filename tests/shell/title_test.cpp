// The title screen and the fade ramps, on small scenes.
#include <optional>

#include "content/assets.hpp"
#include "core/animation.hpp"
#include "core/scene_object.hpp"
#include "model/save_keys.hpp"
#include "shell/fade.hpp"
#include "shell/shell.hpp"
#include "shell/title_manager.hpp"
#include "support/scene_fixture.hpp"

namespace er::test {
namespace {

// Scene T wires TitleManager's fields to the other objects by name. Check and Wall start inactive,
// so activeSelf() tells whether a press has shown them.
class TitleTest : public SceneFixture {
 protected:
  TitleTest() {
    registerShellBehaviours(classes_);
    writeScene("T", "t.json", R"({
      "objects": [
        {"name": "TM", "behaviours": {"TitleManager": {"Fadewall": "Wall", "NewGameCheck": "Check",
                                                        "Fadeinwall": "Cover", "Button_Go": "Buttons"}}},
        {"name": "Buttons", "active": false},
        {"name": "Check", "active": false},
        {"name": "Wall", "active": false, "image": true, "color": [0.2, 0.3, 0.4, 0], "behaviours": {"fadeout": {"fadetime": 2}}},
        {"name": "Cover", "image": true, "behaviours": {"fadein": {"fadetime": 2}}}]})");
    writeScene("GameScene", "g.json", R"({"objects": [{"name": "Game"}]})");
  }
  // Needs scene T loaded: GameScene has no TM, and the lookup is dereferenced directly.
  TitleManager& title() { return *world().find("TM")->behaviour<TitleManager>(); }
  float alpha(const char* name) { return world().find(name)->image()->color().a; }
};

TEST_F(TitleTest, RampsRunFromTheFirstShowAndNeverClamp) {
  world().loadNow("T");
  run(1.0);
  EXPECT_NEAR(alpha("Cover"), 0.5f, 1e-4f);
  run(1.4);
  EXPECT_NEAR(alpha("Cover"), -0.2f, 1e-4f);  // keeps falling past clear
  run(0.2);
  EXPECT_FALSE(world().find("Cover")->activeSelf());  // hidden 2.5 s after the start

  // The fade-out starts when its wall is first shown, not at scene load.
  title().pushNewGame();
  run(1.0);
  EXPECT_NEAR(alpha("Wall"), 0.5f, 1e-4f);
  Color c = world().find("Wall")->image()->color();
  EXPECT_EQ((Color{0.2f, 0.3f, 0.4f, c.a}), c);  // only alpha changes
}

TEST_F(TitleTest, ConfirmedNewGameLeavesExactlyTheDate2Key) {
  for (const auto& k : save::roomKeys()) prefs_->set(prefs_->key(k), 1);
  prefs_->set(prefs_->key(save::kDate2), 1);
  world().loadNow("T");
  EXPECT_EQ(title().savedGame, 1);
  title().pushNewGame();
  EXPECT_TRUE(world().find("Check")->activeSelf());
  EXPECT_FALSE(world().find("Wall")->activeSelf());
  title().confirmNewGame();
  EXPECT_FALSE(world().find("Check")->activeSelf());
  EXPECT_EQ(prefs_->dump(), (std::vector<std::pair<std::string, int>>{{"KEY_DATE2", 1}}));
  run(4.98);
  EXPECT_EQ(world().sceneName(), "T");
  run(0.02);
  EXPECT_EQ(world().sceneName(), "GameScene");
}

TEST_F(TitleTest, StoredValuesOtherThanOneMeanNoSavedGame) {
  for (int stored : {0, 2, -1}) {
    prefs_->set(prefs_->key(save::kDate2), stored);
    world().loadNow("T");
    EXPECT_EQ(title().savedGame, 0) << stored;
    title().continueGame();
    EXPECT_FALSE(world().find("Wall")->activeSelf()) << stored;
    EXPECT_EQ(world().pendingCalls(), 1u) << stored;  // only the cover's FadeinDelete
  }
}

// Progress in the rooms or the items is a game to continue, and a new game
// asks before it erases it, whatever "KEY_DATE2" holds (missing, 0 or odd).
TEST_F(TitleTest, AnyProgressOffersContinueAndMakesNewGameAsk) {
  for (std::optional<int> date2 : std::initializer_list<std::optional<int>>{std::nullopt, 0, 7}) {
    SCOPED_TRACE(date2 ? std::to_string(*date2) : "no KEY_DATE2");
    prefs_->deleteAll();
    if (date2) prefs_->set(prefs_->key(save::kDate2), *date2);
    prefs_->set(prefs_->key("KEY_HAVEITEM3"), 1);
    world().loadNow("T");
    EXPECT_EQ(title().savedGame, 1);
    title().pushNewGame();
    EXPECT_TRUE(world().find("Check")->activeSelf()) << "asks first";
    EXPECT_EQ(prefs_->get(prefs_->key("KEY_HAVEITEM3"), 0), 1) << "nothing erased yet";
    title().cancelNewGame();
    title().continueGame();
    EXPECT_TRUE(world().find("Wall")->activeSelf()) << "continues";
  }
}

TEST_F(TitleTest, PrivacyPageUsesTheHostSettingAndRejectsABadOne) {
  world().loadNow("T");
  settings_.set("privacy.host", "blog.example.org");
  title().openPrivacyPage();
  EXPECT_EQ(browser_.drain(), (std::vector<std::string>{"https://blog.example.org/blog-entry-115.html"}));
  settings_.set("privacy.host", "evil.example/phish?x=");
  title().openPrivacyPage();
  EXPECT_TRUE(browser_.drain().empty());
  EXPECT_EQ(log_.drain().size(), 1u);
}

}  // namespace
}  // namespace er::test

namespace er::test {
namespace {

// The shipped title screen: Continue is drawn unavailable while there is no
// saved game to continue (a picture only: the button and its handler stay).
class ShippedTitleTest : public ::testing::Test, protected GameWorld {
 protected:
  ShippedTitleTest() {
    registerAllBehaviours();
    mergeContentSettings();
  }
  void loadTitle() {
    world().loadNow("TitleScene");
    world().step();
  }
  // The picture Continue is drawn with.
  std::string continueDrawnAs() {
    const SceneObject& c = *world().find("ContinueButton");
    const Appearance* a = world().animations().appearance(c);
    return (a && a->sprite ? a->sprite : c.image()->sprite())->name;
  }
};

TEST_F(ShippedTitleTest, ContinueIsDrawnUnavailableUntilThereIsASavedGame) {
  loadTitle();
  EXPECT_EQ(continueDrawnAs(), "button_continue_off") << "a fresh save";
  EXPECT_EQ(world().find("ContinueButton")->image()->sprite()->name, "button_continue") << "the game's own picture";
  for (int i = 0; i < 120; ++i) world().step();
  EXPECT_EQ(continueDrawnAs(), "button_continue_off") << "for as long as there is nothing to continue";
  TitleManager& title = *world().find("TitleManager")->behaviour<TitleManager>();
  callPublic(title, "PushNewGame");
  world().step();
  EXPECT_EQ(continueDrawnAs(), "button_continue") << "a game has been started";

  loadTitle();
  EXPECT_EQ(world().find("TitleManager")->behaviour<TitleManager>()->savedGame, 1);
  EXPECT_EQ(continueDrawnAs(), "button_continue") << "a saved game, from the first frame";
}

}  // namespace
}  // namespace er::test
