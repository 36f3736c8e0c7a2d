// Pictures prepared ahead of need: in the order they are expected, within
// the memory budget, on worker threads or one per idle call, and what the
// game expects next after each view.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "render/renderer.hpp"
#include "support/frame_readback.hpp"
#include "svg_fixture.hpp"

namespace er::test {
namespace {

// At 400 x 800 one logical unit is one pixel: a 100 x 100 picture holds
// 100 * 100 * 4 bytes.
constexpr std::size_t kPictureBytes = 100 * 100 * 4;

class PictureCacheTest : public SvgFixture {
 protected:
  void SetUp() override {
    writeFile("art/quads.svg", kQuadrants);
    // Four views of one picture at four crops (four distinct pictures), the
    // first with a shown and a hidden child picture.
    loadScene(R"("a": {"size": [100, 100], "svg": "art/quads.svg"},
                 "b": {"size": [100, 100], "svg": "art/quads.svg", "crop": [0, 0, 50, 50]},
                 "c": {"size": [100, 100], "svg": "art/quads.svg", "crop": [50, 0, 50, 50]},
                 "d": {"size": [100, 100], "svg": "art/quads.svg", "crop": [0, 50, 50, 50]},
                 "shown": {"size": [50, 50], "svg": "art/quads.svg", "crop": [50, 50, 50, 50]},
                 "hidden": {"size": [60, 60], "svg": "art/quads.svg", "crop": [25, 25, 50, 50]})",
              R"({"name": "A", "pos": [0, 0], "sprite": "a", "active": false,
                  "children": [{"name": "Shown", "sprite": "shown"}, {"name": "Hidden", "sprite": "hidden", "active": false}]},
                 {"name": "B", "pos": [0, 0], "sprite": "b", "active": false},
                 {"name": "C", "pos": [0, 0], "sprite": "c", "active": false},
                 {"name": "D", "pos": [0, 0], "sprite": "d", "active": false})");
  }
  const SceneObject* obj(const std::string& name) { return world().find(name); }
  std::vector<bool> preparedOf(Renderer& r, const std::vector<std::string>& names) {
    std::vector<bool> out;
    for (const std::string& n : names) out.push_back(r.prepared(*obj(n)));
    return out;
  }
};

TEST_F(PictureCacheTest, WithoutThreadsIdleMakesOneExpectedPictureAtATimeInOrder) {
  auto r = makeOffscreenRenderer(400, 800, log_, CacheSettings{1u << 20, 0});
  r->prepare({obj("C"), obj("A"), obj("B")});
  const std::vector<std::string> names{"A", "B", "C"};
  using V = std::vector<bool>;
  EXPECT_EQ(preparedOf(*r, names), (V{false, false, false}));
  EXPECT_EQ(r->pictureStats().queued, 4u);  // C, A with its shown child, B; not the hidden child
  EXPECT_TRUE(r->idle());
  EXPECT_EQ(preparedOf(*r, names), (V{false, false, true}));
  EXPECT_TRUE(r->idle());  // A's own picture; its child comes next
  EXPECT_TRUE(r->idle());
  EXPECT_EQ(preparedOf(*r, names), (V{true, false, true}));
  EXPECT_TRUE(r->idle());
  EXPECT_EQ(preparedOf(*r, names), (V{true, true, true}));
  EXPECT_FALSE(r->idle());
  EXPECT_EQ(r->pictureStats().pictures, 4u);
  EXPECT_TRUE(log_.drain().empty());
}

TEST_F(PictureCacheTest, ExpectedPicturesStopAtTheBudgetAndANewListDropsTheOldOnes) {
  // Room for two 100 x 100 pictures and a little more.
  auto r = makeOffscreenRenderer(400, 800, log_, CacheSettings{kPictureBytes * 5 / 2, 0});
  r->prepare({obj("B"), obj("C"), obj("D")});
  r->finishPrepared();
  using V = std::vector<bool>;
  EXPECT_EQ(preparedOf(*r, {"B", "C", "D"}), (V{true, true, false}));
  EXPECT_LE(r->pictureStats().bytes, kPictureBytes * 5 / 2);

  // The next list wants D first: the old pictures not in it make room.
  r->prepare({obj("D"), obj("C")});
  r->finishPrepared();
  EXPECT_EQ(preparedOf(*r, {"B", "C", "D"}), (V{false, true, true}));
  EXPECT_LE(r->pictureStats().bytes, kPictureBytes * 5 / 2);
}

TEST_F(PictureCacheTest, PicturesOnScreenAreKeptAndDrawnEvenPastTheBudget) {
  auto r = makeOffscreenRenderer(400, 800, log_, CacheSettings{kPictureBytes * 3 / 2, 0});
  r->prepare({obj("B")});
  r->finishPrepared();
  ASSERT_TRUE(r->prepared(*obj("B")));
  world().find("B")->setActive(true);
  world().find("C")->setActive(true);  // on top of B
  r->draw(world());
  {
    Frame f(*r);
    EXPECT_RGB(f, 160, 360, 0, 0, 255);  // C's crop: the blue quadrant
  }
  // Both pictures were on screen in the frame just drawn, though together
  // they are over budget; once B leaves the screen it is dropped.
  EXPECT_TRUE(r->prepared(*obj("C")));
  world().find("B")->setActive(false);
  r->draw(world());
  EXPECT_FALSE(r->prepared(*obj("B")));
  EXPECT_TRUE(r->prepared(*obj("C")));
  EXPECT_LE(r->pictureStats().bytes, kPictureBytes * 3 / 2);
}

TEST_F(PictureCacheTest, WorkerThreadsPrepareWhatTheFrameThenDraws) {
  auto r = makeOffscreenRenderer(400, 800, log_, CacheSettings{1u << 20, 2});
  r->prepare({obj("A"), obj("B"), obj("C"), obj("D")});
  r->finishPrepared();
  for (const char* n : {"A", "B", "C", "D"}) EXPECT_TRUE(r->prepared(*obj(n))) << n;
  EXPECT_EQ(r->pictureStats().queued, 0u);
  world().find("A")->setActive(true);
  r->draw(world());
  Frame f(*r);
  EXPECT_RGB(f, 155, 355, 255, 0, 0);         // A, upper-left quadrant
  EXPECT_RGB(f, 215, 415, 255, 255, 255);     // its shown child, the white quadrant
  EXPECT_EQ(r->pictureStats().pictures, 5u);  // nothing made twice
  EXPECT_TRUE(log_.drain().empty());
}

TEST_F(PictureCacheTest, ANeededPictureStillQueuedIsMadeAtOnce) {
  auto r = makeOffscreenRenderer(400, 800, log_, CacheSettings{1u << 20, 0});
  r->prepare({obj("B"), obj("D")});
  world().find("D")->setActive(true);
  r->draw(world());
  Frame f(*r);
  EXPECT_RGB(f, 160, 360, 0, 255, 0);       // D's crop: the green quadrant
  EXPECT_EQ(r->pictureStats().queued, 1u);  // B still waits; D left the queue
  EXPECT_TRUE(r->idle());
  EXPECT_FALSE(r->idle());
  EXPECT_EQ(r->pictureStats().pictures, 2u);
}

// The cache itself, on a software renderer: pictures made by `make` as
// plain surfaces of their key's size.
class PictureCacheOnItsOwn : public ::testing::Test {
 protected:
  void SetUp() override {
    target_.reset(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(target_);
    sdl_ = SDL_CreateSoftwareRenderer(target_.get());
    ASSERT_TRUE(sdl_);
  }
  void TearDown() override {
    if (sdl_) SDL_DestroyRenderer(sdl_);
  }
  static PictureKey key(const std::string& name, int side) { return PictureKey{nullptr, name, side, side, {}, 0}; }
  static SurfacePtr make(int side) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888));
  }
  Log log_;
  SurfacePtr target_;
  SDL_Renderer* sdl_ = nullptr;
};

TEST_F(PictureCacheOnItsOwn, SmallPicturesAreDroppedOnlyOnceNoLargeOneIsLeft) {
  // Room for three 100 x 100 pictures; a 20 x 20 one is small beside it.
  PictureCache cache(sdl_, log_, CacheSettings{3 * kPictureBytes, 0});
  auto draw = [&](const PictureKey& k) {
    cache.beginFrame();
    EXPECT_NE(cache.need(k, [&] { return make(k.w); }), nullptr);
    cache.endFrame();
  };
  draw(key("icon", 20));  // used longest ago
  draw(key("view1", 100));
  draw(key("view2", 100));
  draw(key("view3", 100));  // over budget: view1 goes, though the icon is older
  EXPECT_TRUE(cache.ready(key("icon", 20)));
  EXPECT_FALSE(cache.ready(key("view1", 100)));
  EXPECT_TRUE(cache.ready(key("view2", 100)));
  // A plan that needs all the room takes the small one too, after the large.
  cache.plan({{key("next1", 100), [] { return make(100); }},
              {key("next2", 100), [] { return make(100); }},
              {key("next3", 100), [] { return make(100); }}});
  while (cache.idle()) {
  }
  EXPECT_FALSE(cache.ready(key("view2", 100)));
  EXPECT_FALSE(cache.ready(key("icon", 20)));
  EXPECT_TRUE(cache.ready(key("next2", 100)));
}

TEST_F(PictureCacheOnItsOwn, APictureAFrameWaitsForIsMadeWhileThePlannedOnesAreBusy) {
  PictureCache cache(sdl_, log_, CacheSettings{1u << 24, 1});
  std::atomic<bool> started{false}, release{false};
  auto slow = [&] {
    started = true;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         !release && std::chrono::steady_clock::now() < until;)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return make(100);
  };
  cache.plan({{key("slow", 100), slow}, {key("after", 100), [] { return make(100); }}});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!started && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(started);
  // The one planned worker is busy: the asked-for picture is made anyway.
  bool ready = false;
  while (!ready && std::chrono::steady_clock::now() < deadline) {
    ready = cache.request(key("now", 50), [] { return make(50); });
    if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const bool madeWhileBusy = !release;
  release = true;
  EXPECT_TRUE(ready);
  EXPECT_TRUE(madeWhileBusy);
  cache.finishPlanned();
  EXPECT_TRUE(cache.ready(key("slow", 100)));
  EXPECT_TRUE(cache.ready(key("after", 100)));
}

// A sprite that is one plain rectangle over its box is filled, never made
// into a picture; anything else is a picture.
TEST_F(PictureCacheTest, NothingUnderAnOpaqueWallOverTheWholeScreenIsDrawnOrMade) {
  writeScene("W", "10.json", R"({
    "sprites": {"white": {"size": [10, 10], "shapes": [{"rect": [-5, -5, 5, 5], "color": "#ffffff"},
                                                       {"ellipse": [-1, -1, 1, 1], "color": "#ffffff"}]},
                "black": {"size": [10, 10], "shapes": [{"rect": [-5, -5, 5, 5], "color": "#000000"}]},
                "black_picture": {"size": [10, 10], "shapes": [{"rect": [-5, -5, 5, 5], "color": "#000000"},
                                                               {"ellipse": [-1, -1, 1, 1], "color": "#000000"}]},
                "see_through": {"size": [10, 10], "shapes": [{"rect": [-5, -5, 5, 5], "color": "#00000080"}]}},
    "objects": [{"name": "Under", "pos": [0, 0], "size": [400, 800], "sprite": "white"},
                {"name": "Wall", "pos": [0, 0], "size": [400, 800], "sprite": "black"},
                {"name": "Veil", "pos": [0, 0], "size": [400, 800], "sprite": "see_through"}]})");
  world().loadNow("W");
  struct Case {
    std::string what, wall;
    float wallAlpha;
    Vec2 wallSize;
    int red;               // near the top of the screen
    std::size_t pictures;  // made so far
  };
  const std::vector<Case> cases = {
      {"a plain wall: nothing made", "black", 1, {400, 800}, 0, 0},
      {"a wall picture: only it is made", "black_picture", 1, {400, 800}, 0, 1},
      {"the wall half see-through", "black", 0.5f, {400, 800}, 64, 2},
      {"the wall short of the screen", "black", 1, {400, 700}, 128, 2},
  };
  auto r = makeOffscreenRenderer(400, 800, log_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* wall = world().find("Wall");
    wall->image()->setSprite(assets_.sprite(c.wall));
    wall->image()->setColor(Color{1, 1, 1, c.wallAlpha});
    wall->setSize(c.wallSize);
    r->draw(world());
    Frame f(*r);
    EXPECT_NEAR(f.at(200, 20).r, c.red, 3);
    EXPECT_EQ(r->pictureStats().pictures, c.pictures);
  }
}

}  // namespace
}  // namespace er::test
