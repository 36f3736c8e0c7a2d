#include "render/pixel_rects.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace er {
namespace {

TEST(PixelRects, EdgesAreHeldWithinReach) {
  const int reach = static_cast<int>(kPixelReach);
  EXPECT_EQ(heldPixel(12.4), 12);
  EXPECT_EQ(heldPixel(-12.6), -13);
  EXPECT_EQ(heldPixel(3e9), reach);
  EXPECT_EQ(heldPixel(-3e9), -reach);
  EXPECT_EQ(heldPixel(std::numeric_limits<double>::infinity()), reach);
  EXPECT_EQ(heldPixel(std::numeric_limits<double>::quiet_NaN()), 0);
  SDL_Rect r = heldRect(PixelBox{-3e9, -1e30, 3e9, 1e30});
  EXPECT_EQ(r.x, -reach);
  EXPECT_EQ(r.w, 2 * reach);
  EXPECT_EQ(r.h, 2 * reach);
}

struct Part {
  const char* name;
  PixelBox dst;
  int texW, texH;
  SDL_Rect clip;
  bool visible;
  SDL_Rect src;   // the texels drawn
  SDL_FRect out;  // where they go
};

class VisiblePart : public ::testing::TestWithParam<Part> {};

TEST_P(VisiblePart, IsTheTexelsUnderTheClip) {
  const Part& p = GetParam();
  SDL_Rect src{};
  SDL_FRect out{};
  ASSERT_EQ(visiblePart(p.dst, p.texW, p.texH, p.clip, src, out), p.visible);
  if (!p.visible) return;
  EXPECT_EQ(src.x, p.src.x);
  EXPECT_EQ(src.y, p.src.y);
  EXPECT_EQ(src.w, p.src.w);
  EXPECT_EQ(src.h, p.src.h);
  EXPECT_NEAR(out.x, p.out.x, 1e-3);
  EXPECT_NEAR(out.y, p.out.y, 1e-3);
  EXPECT_NEAR(out.w, p.out.w, 1e-3);
  EXPECT_NEAR(out.h, p.out.h, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VisiblePart,
    ::testing::Values(
        // 100 texels over 200 pixels, its left quarter off the clip: texels 25.. from pixel 0.
        Part{"LeftQuarterOff", {-50, 0, 150, 100}, 100, 50, {0, 0, 400, 400}, true, {25, 0, 75, 50}, {0, 0, 150, 100}},
        // A visible edge between two texels widens to whole texels, drawn a little past the clip.
        Part{"WidenedToWholeTexels", {-5, 0, 15, 20}, 4, 4, {0, 0, 400, 400}, true, {1, 0, 3, 4}, {0, 0, 15, 20}},
        // 4096 texels over a million pixels: two texels cover the screen, drawn where they lie.
        Part{"MillionPixels",
             {-499800, -499600, 500200, 500400},
             4096,
             4096,
             {0, 0, 400, 800},
             true,
             {2047, 2046, 2, 4},
             {-44.140625f, -88.28125f, 488.28125f, 976.5625f}},
        // One texel far larger than the clip: cut to the clip's surroundings.
        Part{"OneTexelOverTheScreen",
             {-1e9, -1e9, 1e9, 1e9},
             2,
             2,
             {0, 0, 400, 800},
             true,
             {1, 1, 1, 1},
             {0, 0, 800, 1600}},
        Part{"OutsideTheClip", {500, 0, 600, 100}, 10, 10, {0, 0, 400, 400}, false, {}, {}},
        Part{"NoTexels", {0, 0, 100, 100}, 0, 10, {0, 0, 400, 400}, false, {}, {}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace er
