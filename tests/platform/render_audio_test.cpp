// Drawing and sound backends: the letterbox mapping, what actually lands in
// the pixels (placement, tint, order, clipping, hiding, alpha), greybox
// panels, clip synthesis, and the mixer's looping and silent paths.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio.hpp"
#include "audio/synth.hpp"
#include "base/log.hpp"
#include "content/assets.hpp"
#include "content/settings.hpp"
#include "core/behaviour.hpp"
#include "core/browser.hpp"
#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "render/renderer.hpp"
#include "save/pref_store.hpp"
#include "support/frame_readback.hpp"

namespace er {
namespace {

class NullPrefs final : public PrefStore {
 public:
  void commit() override {}
};

// Builds whatever the test puts in `fn`.
class LambdaSource final : public SceneSource {
 public:
  std::function<void(World&, SceneBuild&)> fn;
  void build(World& world, std::string_view, SceneBuild& out) override { fn(world, out); }
};

struct Stage {
  NullPrefs prefs;
  RecordingAudio audio;
  RecordingBrowser browser;
  Log log;
  Settings settings;
  AssetLibrary assets;
  LambdaSource source;
  ClassRegistry classes;
  World world{Services{prefs, audio, browser, log, settings, assets}, source, classes};

  // A sprite of `size` sprite units holding one white rectangle at `box`.
  Sprite& whiteRect(const std::string& name, Vec2 size, Rect box) {
    Sprite s;
    s.name = name;
    s.size = size;
    Shape r;
    r.kind = Shape::Kind::Rect;
    r.box = box;
    r.color = Color{1, 1, 1, 1};
    s.shapes.push_back(r);
    return assets.addSprite(std::move(s));
  }

  void load(std::function<void(World&, SceneBuild&)> fn) {
    source.fn = std::move(fn);
    world.loadNow("test");
  }
};

SceneObject& add(World& w, SceneBuild& b, const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size) {
  b.objects.push_back(std::make_unique<SceneObject>(w, name));
  SceneObject& o = *b.objects.back();
  if (parent) o.setParent(parent);
  o.setLocalPosition(Vec3{pos.x, pos.y, 0});
  o.setSize(size);
  return o;
}

SceneObject& addImage(World& w, SceneBuild& b, const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size,
                      Sprite* sprite, Color color) {
  SceneObject& o = add(w, b, name, parent, pos, size);
  Image& img = o.addImage();
  img.setSprite(sprite);
  img.setColor(color);
  return o;
}

using test::Frame;
using test::Rgb;

TEST(Letterbox, MapsOutputPixelsToLogicalUnits) {
  struct Case {
    int w, h;
    int contentX, contentY, contentW, contentH;  // where the logical screen lands
    int barX1, barY1, barX2, barY2;              // two pixels on the bars
  };
  const Case cases[] = {
      {800, 800, 200, 0, 400, 800, 199, 400, 600, 400},    // wide: bars left and right
      {400, 1000, 0, 100, 400, 800, 200, 99, 200, 900},    // tall: bars above and below
      {1000, 1600, 100, 0, 800, 1600, 99, 10, 900, 1590},  // wide, scaled 2x
  };
  Log log;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    auto r = makeOffscreenRenderer(c.w, c.h, log);
    const float pixel = kScreenWidth / static_cast<float>(c.contentW);  // logical units per pixel

    auto centre = r->toLogical(c.w / 2, c.h / 2);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 0, 1e-3);
    EXPECT_NEAR(centre->y, 0, 1e-3);

    auto topLeft = r->toLogical(c.contentX, c.contentY);
    ASSERT_TRUE(topLeft);
    EXPECT_NEAR(topLeft->x, kScreenRect.left, 1e-3);
    EXPECT_NEAR(topLeft->y, kScreenRect.top, 1e-3);

    auto bottomRight = r->toLogical(c.contentX + c.contentW - 1, c.contentY + c.contentH - 1);
    ASSERT_TRUE(bottomRight);
    EXPECT_NEAR(bottomRight->x, kScreenRect.right - pixel, 1e-3);
    EXPECT_NEAR(bottomRight->y, kScreenRect.bottom + pixel, 1e-3);

    EXPECT_FALSE(r->toLogical(c.barX1, c.barY1));
    EXPECT_FALSE(r->toLogical(c.barX2, c.barY2));
  }
}

TEST(Render, SpriteIsScaledToItsObjectAndTinted) {
  Stage s;
  // Sprite 10x10 units with white only in its upper-left quarter.
  Sprite& quarter = s.whiteRect("quarter", {10, 10}, Rect{-5, 0, 0, 5});
  s.load([&](World& w, SceneBuild& b) {
    addImage(w, b, "obj", nullptr, {50, 100}, {100, 60}, &quarter, Color{1, 0, 0, 1});
  });
  // 1000x1600: scale 2, bars 100 pixels wide left and right. The object spans
  // logical x 0..100, y 70..130, i.e. pixels x 500..700, y 540..660; its
  // upper-left quarter is x 500..600, y 540..600.
  auto r = makeOffscreenRenderer(1000, 1600, s.log);
  r->draw(s.world);
  Frame f(*r);
  ASSERT_EQ(f.width(), 1000);
  EXPECT_RGB(f, 500, 540, 255, 0, 0);
  EXPECT_RGB(f, 599, 599, 255, 0, 0);
  EXPECT_RGB(f, 550, 570, 255, 0, 0);
  EXPECT_RGB(f, 499, 570, 0, 0, 0);  // left of the object
  EXPECT_RGB(f, 550, 539, 0, 0, 0);  // above it
  EXPECT_RGB(f, 600, 570, 0, 0, 0);  // upper-right quarter: transparent in the sprite
  EXPECT_RGB(f, 550, 600, 0, 0, 0);  // lower-left quarter
  EXPECT_RGB(f, 699, 659, 0, 0, 0);
}

TEST(Render, PngSpriteIsStretchedToItsObject) {
  // A 2x2 picture: left column opaque white, right column transparent.
  auto file = std::filesystem::temp_directory_path() / ("render_audio_test_" + std::to_string(::getpid()) + "_pic.png");
  SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(pic, nullptr);
  const std::uint32_t texels[4] = {0xffffffffu, 0x00000000u, 0xffffffffu, 0x00000000u};
  for (int y = 0; y < 2; ++y) std::memcpy(static_cast<std::uint8_t*>(pic->pixels) + y * pic->pitch, texels + 2 * y, 8);
  ASSERT_EQ(IMG_SavePNG(pic, file.string().c_str()), 0);
  SDL_FreeSurface(pic);

  Stage s;
  Sprite png;
  png.name = "pic";
  png.png = file;
  Sprite& sprite = s.assets.addSprite(png);
  s.load([&](World& w, SceneBuild& b) {
    addImage(w, b, "obj", nullptr, {0, 0}, {100, 200}, &sprite, Color{0, 1, 0, 1});
  });
  auto r = makeOffscreenRenderer(400, 800, s.log);
  r->draw(s.world);
  Frame f(*r);
  std::filesystem::remove(file);
  // The object covers pixels x 150..250, y 300..500.
  EXPECT_RGB(f, 155, 310, 0, 255, 0);
  EXPECT_RGB(f, 160, 490, 0, 255, 0);
  EXPECT_RGB(f, 245, 400, 0, 0, 0);
  EXPECT_RGB(f, 145, 400, 0, 0, 0);
  EXPECT_TRUE(s.log.drain().empty());
}

TEST(Render, HierarchyOrderClippingHidingAndCulling) {
  Stage s;
  Sprite& white = s.whiteRect("white", {10, 10}, Rect{-5, -5, 5, 5});
  s.load([&](World& w, SceneBuild& b) {
    // A clipping parent with no picture of its own: its wide child shows only
    // inside the parent's 100x100 square.
    SceneObject& clipper = add(w, b, "clipper", nullptr, {0, 0}, {100, 100});
    clipper.setClipsChildren(true);
    // A clipping child taller than its parent: clips intersect.
    SceneObject& inner = add(w, b, "inner", &clipper, {0, 0}, {60, 300});
    inner.setClipsChildren(true);
    addImage(w, b, "tall", &inner, {0, 0}, {100, 400}, &white, Color{1, 1, 0, 1});
    addImage(w, b, "wide", &clipper, {0, 0}, {300, 40}, &white, Color{1, 1, 1, 1});
    // Later siblings on top.
    addImage(w, b, "under", nullptr, {0, -200}, {100, 100}, &white, Color{1, 0, 0, 1});
    addImage(w, b, "over", nullptr, {25, -200}, {100, 100}, &white, Color{0, 1, 0, 1});
    // A parent far off screen whose child is on screen.
    SceneObject& far = add(w, b, "far", nullptr, {700, 0}, {100, 100});
    addImage(w, b, "back", &far, {-700, 250}, {50, 50}, &white, Color{0, 0, 1, 1});
    // A hidden parent hides its subtree.
    SceneObject& hidden = add(w, b, "hidden", nullptr, {0, 300}, {100, 100});
    addImage(w, b, "ghost", &hidden, {0, 0}, {50, 50}, &white, Color{1, 1, 1, 1});
    hidden.setActive(false);
  });
  // 400x800: one pixel per unit; logical (x, y) is pixel (x + 200, 400 - y).
  auto r = makeOffscreenRenderer(400, 800, s.log);
  r->draw(s.world);
  Frame f(*r);
  EXPECT_RGB(f, 160, 400, 255, 255, 255);  // wide, inside the clip
  EXPECT_RGB(f, 249, 410, 255, 255, 255);
  EXPECT_RGB(f, 149, 400, 0, 0, 0);      // wide, cut at the parent's left edge
  EXPECT_RGB(f, 250, 400, 0, 0, 0);      // and at its right edge
  EXPECT_RGB(f, 229, 360, 255, 255, 0);  // tall, inside both clips
  EXPECT_RGB(f, 200, 351, 255, 255, 0);
  EXPECT_RGB(f, 231, 360, 0, 0, 0);    // tall, cut at the inner clip's side
  EXPECT_RGB(f, 200, 349, 0, 0, 0);    // and at the outer clip's top
  EXPECT_RGB(f, 200, 451, 0, 0, 0);    // and bottom
  EXPECT_RGB(f, 160, 600, 255, 0, 0);  // under, where over does not reach
  EXPECT_RGB(f, 210, 600, 0, 255, 0);  // over on top
  EXPECT_RGB(f, 200, 150, 0, 0, 255);  // child of an off-screen parent
  EXPECT_RGB(f, 200, 100, 0, 0, 0);    // ghost, hidden with its parent
}

// A 10x10 sprite: its left half red, its right half green.
Sprite& halves(Stage& s) {
  Sprite h;
  h.name = "halves";
  h.size = {10, 10};
  for (auto [box, color] : {std::pair{Rect{-5, -5, 0, 5}, Color{1, 0, 0, 1}}, {Rect{0, -5, 5, 5}, Color{0, 1, 0, 1}}}) {
    Shape r;
    r.kind = Shape::Kind::Rect;
    r.box = box;
    r.color = color;
    h.shapes.push_back(r);
  }
  return s.assets.addSprite(std::move(h));
}

// A picture that reaches past the screen shows the part of it that is on the
// screen, however large the scene data makes it: no overflow, and no surface
// larger than the output is asked for.
TEST(Render, PicturesPastTheScreenShowTheirVisiblePartAtAnySize) {
  // Up to a million units, a texel of the huge picture is smaller than the
  // screen and it lies exactly; beyond, one texel covers the screen.
  for (float size : {1e3f, 1e6f, 1e7f, 3e9f, 1e30f}) {
    SCOPED_TRACE("size " + std::to_string(size));
    const bool exact = size <= 1e6f;
    Stage s;
    Sprite& art = halves(s);
    s.load([&](World& w, SceneBuild& b) {
      addImage(w, b, "huge", nullptr, {0, 0}, {size, size}, &art, Color{1, 1, 1, 1});
      // Half off the left edge: logical x -240..-140, split at -190.
      addImage(w, b, "edge", nullptr, {-190, 300}, {100, 100}, &art, Color{1, 1, 1, 1});
    });
    // 400x800: one pixel per unit; logical (x, y) is pixel (x + 200, 400 - y).
    auto r = makeOffscreenRenderer(400, 800, s.log);
    r->draw(s.world);
    Frame f(*r);
    if (size <= 1e3f) {
      EXPECT_RGB(f, 100, 400, 255, 0, 0);  // huge, left of its middle
      EXPECT_RGB(f, 300, 600, 0, 255, 0);  // huge, right of its middle
    } else if (exact) {
      // Pictures are scaled with linear filtering: a texel of this picture is
      // hundreds of pixels wide, so near its middle the halves blend a little.
      Rgb left = f.at(100, 400), right = f.at(300, 600);
      EXPECT_TRUE(left.r > 200 && left.g < 60 && left.b < 5) << left.r << "," << left.g << "," << left.b;
      EXPECT_TRUE(right.g > 200 && right.r < 60 && right.b < 5) << right.r << "," << right.g << "," << right.b;
    } else {
      // Huge covers the screen in its own colours: red, green or, filtered
      // across its middle, a blend of the two; never blank or another colour.
      Rgb px = f.at(100, 400);
      EXPECT_TRUE(px.b < 5 && px.r + px.g > 240) << px.r << "," << px.g << "," << px.b;
    }
    EXPECT_RGB(f, 5, 100, 255, 0, 0);   // edge: its red half's last 10 units
    EXPECT_RGB(f, 12, 100, 0, 255, 0);  // edge: its green half
    EXPECT_RGB(f, 57, 100, 0, 255, 0);
    if (exact) EXPECT_RGB(f, 63, 90, 255, 0, 0);  // past the edge's right side: huge's red shows
    EXPECT_TRUE(s.log.drain().empty());
  }
}

TEST(Render, AlphaIsClampedToClearAndOpaque) {
  struct Case {
    float alpha;
    int red;
  };
  const Case cases[] = {{-0.5f, 0}, {0, 0}, {0.5f, 128}, {1, 255}, {1.5f, 255}};
  Stage s;
  Sprite& white = s.whiteRect("white", {10, 10}, Rect{-5, -5, 5, 5});
  auto r = makeOffscreenRenderer(400, 800, s.log);
  for (const Case& c : cases) {
    SCOPED_TRACE("alpha " + std::to_string(c.alpha));
    s.load([&](World& w, SceneBuild& b) {
      addImage(w, b, "fade", nullptr, {0, 0}, {100, 100}, &white, Color{1, 0, 0, c.alpha});
    });
    r->draw(s.world);
    Frame f(*r);
    EXPECT_RGB(f, 200, 400, c.red, 0, 0);
  }
}

// A window copies the opaque parts of a picture without blending: whole
// rows, or the columns of rows between soft edges (a panel whose sides fall
// inside a pixel). Those frames are the pixels of frames drawn blended whole.
TEST(Render, OpaqueColumnsBetweenSoftEdgesDrawAsBlended) {
  Stage s;
  Sprite& backdrop = s.whiteRect("backdrop", {10, 10}, Rect{-5, -5, 5, 5});
  // Sides 0.3 pixel inside the picture's own; top and bottom on its edges.
  Sprite& panel = s.whiteRect("panel", {10, 10}, Rect{-4.97f, -5, 4.97f, 5});
  // Transparent rows above and below a run of opaque ones.
  Sprite& bar = s.whiteRect("bar", {10, 10}, Rect{-5, -2, 5, 2});
  s.load([&](World& w, SceneBuild& b) {
    addImage(w, b, "back", nullptr, {0, 0}, {400, 800}, &backdrop, Color{0.2f, 0.3f, 0.9f, 1});
    addImage(w, b, "panel", nullptr, {-50, 100}, {200, 200}, &panel, Color{1, 0.5f, 0.1f, 1});
    addImage(w, b, "bar", nullptr, {60, -150}, {220, 200}, &bar, Color{0.1f, 0.9f, 0.2f, 1});
  });
  auto layered = makeOffscreenRenderer(400, 800, s.log, {}, true);
  auto whole = makeOffscreenRenderer(400, 800, s.log, {}, false);
  layered->draw(s.world);
  whole->draw(s.world);
  Frame a(*layered), b(*whole);
  int differ = 0;
  for (int y = 0; y < 800; ++y)
    for (int x = 0; x < 400; ++x) {
      const Rgb p = a.at(x, y), q = b.at(x, y);
      if (p.r != q.r || p.g != q.g || p.b != q.b) ++differ;
    }
  EXPECT_EQ(differ, 0);
  // The soft side is a blend of the panel's orange and the blue behind it.
  const Rgb edge = a.at(50, 300);
  EXPECT_GT(edge.r, 51 + 5);
  EXPECT_LT(edge.r, 255 - 5);
}

TEST(Render, LabelledPanelWithoutSprite) {
  Stage s;
  s.load([&](World& w, SceneBuild& b) {
    addImage(w, b, "panel", nullptr, {0, 0}, {200, 100}, nullptr, Color{1, 1, 1, 1}).setLabel("Drawer");
    addImage(w, b, "tinted", nullptr, {0, -200}, {200, 100}, nullptr, Color{1, 0, 0, 1}).setLabel("Drawer");
    addImage(w, b, "blank", nullptr, {0, 200}, {200, 100}, nullptr, Color{1, 1, 1, 1});  // no sprite, no label
  });
  auto r = makeOffscreenRenderer(400, 800, s.log);
  r->draw(s.world);
  Frame f(*r);
  // "panel" covers pixels x 100..300, y 350..450.
  Rgb fill = f.at(110, 360);
  Rgb border = f.at(100, 400);
  EXPECT_NEAR(fill.r, 128, 3);
  EXPECT_EQ(fill.r, fill.g);
  EXPECT_LT(border.r, fill.r - 20);
  // The label: some pixels in the middle band are much lighter than the fill.
  int lit = 0;
  for (int y = 385; y < 415; ++y)
    for (int x = 140; x < 260; ++x) lit += f.at(x, y).r > 200;
  EXPECT_GT(lit, 30) << "no label text drawn";
  EXPECT_RGB(f, 110, 560, 128, 0, 0);  // tinted panel fill
  EXPECT_RGB(f, 200, 200, 0, 0, 0);    // blank draws nothing
  EXPECT_TRUE(s.log.drain().empty());  // the font was found
}

TEST(Synth, LengthIsTheSumOfTheNotes) {
  struct Case {
    std::vector<float> seconds;
    int rate;
  };
  const Case cases[] = {{{0.1f}, 44100}, {{0.1f, 0.05f, 0.013f}, 44100}, {{0.0101f, 0.0101f, 0.0101f}, 22050}};
  for (const Case& c : cases) {
    Clip clip;
    double total = 0;
    for (float sec : c.seconds) {
      clip.notes.push_back(Clip::Note{Clip::Wave::Square, 300, 0, sec, 0.5f});
      total += static_cast<double>(sec);
    }
    auto pcm = synthesizeClip(clip, c.rate);
    EXPECT_EQ(static_cast<long>(pcm.size()), std::lround(total * c.rate)) << c.seconds.size() << " notes";
  }
}

// Counts rising zero crossings: one per period.
int periods(const std::vector<std::int16_t>& pcm) {
  int n = 0;
  for (std::size_t i = 1; i < pcm.size(); ++i) n += pcm[i - 1] < 0 && pcm[i] >= 0;
  return n;
}

TEST(Synth, FrequencyGlidesAndNotesFadeInAndOut) {
  Clip steady;
  steady.notes.push_back(Clip::Note{Clip::Wave::Sine, 440, 0, 0.5f, 0.5f});
  auto a = synthesizeClip(steady, 8000);
  EXPECT_NEAR(periods(a), 220, 2);
  int peak = 0;
  for (auto v : a) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_NEAR(peak, 16383, 200);  // volume 0.5

  Clip glide;
  glide.notes.push_back(Clip::Note{Clip::Wave::Triangle, 200, 400, 1.0f, 1.0f});
  auto g = synthesizeClip(glide, 8000);
  EXPECT_NEAR(periods(g), 300, 3);  // the mean of 200 and 400 Hz for a second

  // Two loud square notes: each starts and ends at silence, and the first
  // millisecond stays quiet.
  Clip two;
  two.notes.push_back(Clip::Note{Clip::Wave::Square, 500, 0, 0.05f, 1.0f});
  two.notes.push_back(Clip::Note{Clip::Wave::Square, 700, 0, 0.05f, 1.0f});
  auto t = synthesizeClip(two, 44100);
  ASSERT_EQ(t.size(), 4410u);
  for (std::size_t edge : {std::size_t{0}, std::size_t{2204}, std::size_t{2205}, std::size_t{4409}})
    EXPECT_EQ(t[edge], 0) << "sample " << edge;
  for (std::size_t i = 0; i < 44; ++i) EXPECT_LT(std::abs(static_cast<int>(t[i])), 32767 / 3) << "sample " << i;
}

TEST(Audio, RecordingAudioKeepsOneShotsOnly) {
  Stage s;
  SceneObject* door = nullptr;
  s.load([&](World& w, SceneBuild& b) { door = &add(w, b, "Door", nullptr, {0, 0}, {10, 10}); });
  Clip creak;
  creak.name = "creak";
  Clip music;
  music.name = "music";
  music.loop = true;
  RecordingAudio rec;
  rec.playOnce(*door, creak);
  rec.setLooping(*door, music, true);
  rec.forget(*door);
  rec.playOnce(*door, creak);
  auto played = rec.drain();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].player, "Door");
  EXPECT_EQ(played[0].clip, "creak");
  EXPECT_TRUE(rec.drain().empty());
}

TEST(Audio, MixerKeepsOneLoopPerPlayer) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  Stage s;
  SceneObject* radio = nullptr;
  s.load([&](World& w, SceneBuild& b) { radio = &add(w, b, "Radio", nullptr, {0, 0}, {10, 10}); });
  Clip tune;
  tune.name = "tune";
  tune.loop = true;
  tune.notes.push_back(Clip::Note{Clip::Wave::Sine, 330, 0, 0.2f, 0.3f});
  Clip other = tune;
  other.name = "other";
  Log log;
  auto audio = makeMixerAudio(log);
  if (!log.drain().empty()) GTEST_SKIP() << "the dummy audio driver did not open";
  // A stopped loop fades out (a cut would click): what is still heard is
  // what plays and is not fading out.
  auto heard = [] {
    int n = 0;
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
      if (Mix_Playing(c) && Mix_FadingChannel(c) != MIX_FADING_OUT) ++n;
    return n;
  };
  for (int frame = 0; frame < 5; ++frame) audio->setLooping(*radio, tune, true);
  EXPECT_EQ(heard(), 1);
  EXPECT_EQ(Mix_Playing(-1), 1);
  audio->setLooping(*radio, other, true);  // a new clip replaces the old
  EXPECT_EQ(heard(), 1);
  audio->setLooping(*radio, other, false);
  EXPECT_EQ(heard(), 0);
  audio->setLooping(*radio, tune, true);
  audio->forget(*radio);
  EXPECT_EQ(heard(), 0);
  audio->playOnce(*radio, tune);
  audio->playOnce(*radio, tune);
  EXPECT_EQ(heard(), 2);
  // A second of sound later the one-shots have ended and every stopped loop
  // has faded away, also those stopped while their fade-in had only begun.
  // The dummy device plays no faster than real time, and slower on a loaded
  // machine: the mixer's own count of what it has mixed says when a second
  // has passed (bounded by the clock, generously).
  std::atomic<long> mixed{0};
  Mix_SetPostMix([](void* count, Uint8*, int bytes) { static_cast<std::atomic<long>*>(count)->fetch_add(bytes); },
                 &mixed);
  int rate = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
  const long second = static_cast<long>(rate) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
  const Uint64 giveUp = SDL_GetTicks64() + 60000;
  while (mixed.load() < second && SDL_GetTicks64() < giveUp) SDL_Delay(10);
  Mix_SetPostMix(nullptr, nullptr);
  ASSERT_GE(mixed.load(), second) << "the dummy device mixed less than a second of sound in a minute";
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_TRUE(log.drain().empty());
  audio.reset();
  ::unsetenv("SDL_AUDIODRIVER");
}

TEST(Audio, MixerWithoutDeviceLogsOnceAndStaysSilent) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Stage s;
  SceneObject* radio = nullptr;
  s.load([&](World& w, SceneBuild& b) { radio = &add(w, b, "Radio", nullptr, {0, 0}, {10, 10}); });
  Clip tune;
  tune.name = "tune";
  tune.notes.push_back(Clip::Note{});
  Log log;  // not echoing, as without --verbose
  ::testing::internal::CaptureStderr();
  auto audio = makeMixerAudio(log);
  audio->playOnce(*radio, tune);
  audio->setLooping(*radio, tune, true);
  audio->setLooping(*radio, tune, false);
  audio->forget(*radio);
  std::string shown = ::testing::internal::GetCapturedStderr();
  auto lines = log.drain();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("audio: no sound device", 0), 0u) << lines[0];
  // The player sees it once, also without the log's echo.
  EXPECT_EQ(shown, lines[0] + "\n");
  audio.reset();
  ::unsetenv("SDL_AUDIODRIVER");
}

TEST(Log, NoticesReachStandardErrorWithoutTheEcho) {
  Log log;
  ::testing::internal::CaptureStderr();
  log.line("quiet");
  log.notice("shown");
  log.setEcho(true);
  log.line("echoed");
  log.notice("shown once");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "shown\nechoed\nshown once\n");
  EXPECT_EQ(log.drain(), (std::vector<std::string>{"quiet", "shown", "echoed", "shown once"}));
}

}  // namespace
}  // namespace er
