// Frames composed over the cached static layer are the frames drawn whole:
// the shipped game at a small size, through a view change, a pressed
// control, a picture changing under what moves and a fade on top.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/scene_object.hpp"
#include "render/renderer.hpp"
#include "support/frame_readback.hpp"
#include "support/game_world.hpp"

namespace er::test {
namespace {

// Every pixel of two frames, the first that differs reported.
::testing::AssertionResult samePixels(Renderer& a, Renderer& b) {
  Frame fa(a), fb(b);
  if (fa.width() != fb.width() || fa.height() != fb.height()) return ::testing::AssertionFailure() << "sizes differ";
  for (int y = 0; y < fa.height(); ++y)
    for (int x = 0; x < fa.width(); ++x) {
      Rgb p = fa.at(x, y), q = fb.at(x, y);
      if (p.r != q.r || p.g != q.g || p.b != q.b)
        return ::testing::AssertionFailure()
               << "pixel " << x << "," << y << ": " << p.r << "," << p.g << "," << p.b << " over the layer, " << q.r
               << "," << q.g << "," << q.b << " drawn whole";
    }
  return ::testing::AssertionSuccess();
}

TEST(StaticLayer, FramesOverTheLayerAreTheFramesDrawnWhole) {
  ShippedGame game;
  World& world = game.world();
  auto layered = makeOffscreenRenderer(180, 360, world.services().log, {}, true);
  auto whole = makeOffscreenRenderer(180, 360, world.services().log, {}, false);
  SceneObject* fade = world.find("Clear_fadein");
  SceneObject* hotspot = world.find("Hot_AATukue");
  SceneObject* view = world.find("View_MAE");
  ASSERT_TRUE(fade && fade->image() && hotspot && view && view->image());
  // A veil over everything, its alpha changing every frame: black, and
  // every third frame tinted (the layered renderer blends it into its
  // pixels itself, as SDL would).
  fade->setActive(true);
  for (int i = 0; i < 40; ++i) {
    const float alpha = static_cast<float>(i % 10) / 20;
    fade->image()->setColor(i % 3 == 2 ? Color{1, 0.6f, 0.2f, alpha + 0.3f} : Color{0, 0, 0, alpha});
    if (i == 12) world.setPressed(hotspot);  // a control pressed under the veil
    if (i == 16) world.setPressed(nullptr);
    if (i == 20) view->image()->setColor(Color{0.5f, 0.8f, 1, 1});  // the picture under the veil changes
    if (i == 28) world.tap(hotspot->worldPosition());               // another view
    world.step();
    layered->draw(world);
    whole->draw(world);
    ASSERT_TRUE(samePixels(*layered, *whole)) << "frame " << i;
  }
  // Most frames reused the layer: only the veil was drawn over it.
  EXPECT_GT(layered->staticLayerFrames(), 25u);
  EXPECT_EQ(whole->staticLayerFrames(), 0u);
}

// Frames that change a small part (a pressed control, a small picture moved,
// hidden, shown again or tinted) or nothing at all redraw only that part of
// the surface, which keeps the rest from the frame before.
TEST(StaticLayer, FramesThatChangeLittleRedrawOnlyThatAndMatchFramesDrawnWhole) {
  ShippedGame game;
  World& world = game.world();
  auto layered = makeOffscreenRenderer(180, 360, world.services().log, {}, true);
  auto whole = makeOffscreenRenderer(180, 360, world.services().log, {}, false);
  SceneObject* hotspot = world.find("Hot_AATukue");
  ASSERT_TRUE(hotspot);
  // A small picture on screen, drawn over others.
  SceneObject* small = nullptr;
  world.forEachInDrawOrder([&](SceneObject& o) {
    const Rect r = o.worldRect();
    if (!small && o.activeInHierarchy() && o.image() && o.image()->sprite() && &o != hotspot &&
        r.left > kScreenRect.left + 40 && r.right < kScreenRect.right - 40 && r.bottom > kScreenRect.bottom &&
        r.top < kScreenRect.top && (r.right - r.left) * (r.top - r.bottom) < kScreenWidth * kScreenHeight / 20 &&
        r.right - r.left > 20)
      small = &o;
  });
  ASSERT_TRUE(small);
  const Vec3 at = small->localPosition();
  for (int i = 0; i < 30; ++i) {
    if (i == 3) world.setPressed(hotspot);
    if (i == 6) world.setPressed(nullptr);
    if (i >= 8 && i < 16) small->setLocalPosition(Vec3{at.x + static_cast<float>(i - 8) * 7.5f, at.y - 3, at.z});
    if (i == 18) small->setActive(false);
    if (i == 20) small->setActive(true);
    if (i == 22) small->image()->setColor(Color{1, 0.5f, 0.5f, 0.6f});
    world.step();
    layered->draw(world);
    whole->draw(world);
    ASSERT_TRUE(samePixels(*layered, *whole)) << "frame " << i << " (" << small->name() << ")";
  }
}

}  // namespace
}  // namespace er::test
