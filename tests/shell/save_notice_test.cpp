#include "shell/save_notice.hpp"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/audio.hpp"
#include "base/log.hpp"
#include "content/assets.hpp"
#include "content/settings.hpp"
#include "core/behaviour.hpp"
#include "core/browser.hpp"
#include "core/scene_object.hpp"
#include "render/renderer.hpp"
#include "support/frame_readback.hpp"

namespace er {
namespace {

// A store whose notices the test raises.
class NoticeStore final : public PrefStore {
 public:
  using PrefStore::notify;
  void commit() override { markClean(); }
};

// One control under the whole top of the screen, where the toast shows.
class ControlUnderTheToast final : public SceneSource {
 public:
  void build(World& world, std::string_view name, SceneBuild& out) override {
    if (name == "Broken") throw std::runtime_error("scenes/Broken/a.json: object 'X': broken");
    out.objects.push_back(std::make_unique<SceneObject>(world, "Under"));
    SceneObject& o = *out.objects.back();
    o.setLocalPosition(Vec3{0, kScreenRect.top - 150, 0});
    o.setSize(Vec2{kScreenWidth, 300});
    o.addImage();
    o.addControl();
  }
};

class SaveNoticeTest : public ::testing::Test {
 protected:
  NoticeStore store;
  RecordingAudio audio;
  RecordingBrowser browser;
  Log log;
  Settings settings;
  AssetLibrary assets;
  ClassRegistry classes;
  ControlUnderTheToast scene;
  SaveNoticeLayer layer{scene};
  World world{Services{store, audio, browser, log, settings, assets, nullptr}, layer, classes};

  void SetUp() override { world.loadNow("Any"); }
  void run(double seconds) {
    for (int n = static_cast<int>(seconds * kFramesPerSecond + 0.5); n > 0; --n) world.step();
  }
  // The notice on screen: its sprite's name, or "" when none shows.
  std::string showing() const {
    SceneObject* toast = world.find(SaveNoticeLayer::kToast);
    if (!toast || !toast->activeInHierarchy()) return "";
    return toast->image()->sprite() ? toast->image()->sprite()->name : "<no picture>";
  }
};

TEST_F(SaveNoticeTest, ShowsEachNoticeInTurnForAFewSecondsThenHides) {
  run(1);
  EXPECT_EQ(showing(), "");
  store.notify(SaveNotice::StoppedDiskFull);
  world.step();
  EXPECT_EQ(showing(), "save_notice_disk_full");
  store.notify(SaveNotice::Resumed);  // while the first still shows
  run(SaveNoticeLayer::kSeconds - 0.1);
  EXPECT_EQ(showing(), "save_notice_disk_full");
  run(0.2);
  EXPECT_EQ(showing(), "save_notice_resumed");
  run(SaveNoticeLayer::kSeconds);
  EXPECT_EQ(showing(), "");
  run(10);
  EXPECT_EQ(showing(), "");
}

TEST_F(SaveNoticeTest, TapsReachWhatLiesUnderTheToast) {
  store.notify(SaveNotice::MovedAside);
  world.step();
  ASSERT_EQ(showing(), "save_notice_moved_aside");
  SceneObject* toast = world.find(SaveNoticeLayer::kToast);
  Vec3 p = toast->localPosition();
  SceneObject* hit = world.hitTest(Vec2{p.x, p.y});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->name(), "Under");
}

TEST_F(SaveNoticeTest, ANoticeSurvivesASceneLoad) {
  store.notify(SaveNotice::StoppedReadOnly);
  world.step();
  run(1);
  world.loadNow("Other");
  EXPECT_EQ(showing(), "save_notice_read_only");
  run(SaveNoticeLayer::kSeconds - 1 + 0.1);
  EXPECT_EQ(showing(), "");
}

TEST_F(SaveNoticeTest, ASceneThatCannotBeLoadedIsToldToo) {
  world.requestLoad("Broken");
  world.step();
  EXPECT_EQ(world.sceneName(), "Any");
  world.step();
  EXPECT_EQ(showing(), "scene_error");
  run(SaveNoticeLayer::kSeconds);
  EXPECT_EQ(showing(), "");
}

// A notice says something without its text too (without a font, text is
// not drawn): an icon of its own colour, warm when saving stopped, calm when
// it resumed.
TEST_F(SaveNoticeTest, ANoticeShowsAnIconBesideItsText) {
  auto renderer = makeOffscreenRenderer(400, 800, log);
  // The icon's disc, left of its mark, at the toast's left end: pixel (x + 200, 400 - y).
  const int x = 200 - 190 + 24 - 9, y = 400 - static_cast<int>(kScreenRect.top - 96);
  store.notify(SaveNotice::StoppedDiskFull);
  world.step();
  renderer->draw(world);
  EXPECT_RGB(test::Frame(*renderer), x, y, 237, 158, 74);
  run(SaveNoticeLayer::kSeconds);
  store.notify(SaveNotice::Resumed);
  run(0.1);
  renderer->draw(world);
  EXPECT_RGB(test::Frame(*renderer), x, y, 143, 204, 148);
}

TEST(SaveNoticeText, SaysWhatHappenedAndEachNoticeItsOwn) {
  EXPECT_EQ(saveNoticeText(SaveNotice::StoppedDiskFull), "Progress can't be saved: the disk is full");
  std::set<std::string_view> texts;
  for (SaveNotice n :
       {SaveNotice::StoppedDiskFull, SaveNotice::StoppedReadOnly, SaveNotice::StoppedInUse,
        SaveNotice::StoppedUnavailable, SaveNotice::Resumed, SaveNotice::MovedAside, SaveNotice::NoFolder})
    texts.insert(saveNoticeText(n));
  EXPECT_EQ(texts.size(), 7u);
}

}  // namespace
}  // namespace er
