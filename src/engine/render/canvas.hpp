#pragma once
// Pictures drawn from a sprite's shapes (rectangles, rounded rectangles,
// ellipses, lines, text): rasterised by hand onto a canvas of straight ARGB
// pixels, then made into a surface for the picture cache.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/geometry.hpp"
#include "content/assets.hpp"
#include "render/picture_cache.hpp"

namespace er {

class Log;
class LogOnce;
class TextFonts;

inline std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// A picture being rasterised: straight (not premultiplied) ARGB pixels.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0) {}
  int width() const { return w_; }
  int height() const { return h_; }
  const std::uint32_t* data() const { return px_.data(); }
  bool opaque() const {
    return std::all_of(px_.begin(), px_.end(), [](std::uint32_t p) { return (p >> 24) == 0xff; });
  }

  // Paints `c` over pixel (x, y) with coverage 0..1.
  void blend(int x, int y, Color c, float coverage) {
    float sa = std::clamp(c.a, 0.0f, 1.0f) * coverage;
    if (sa <= 0 || x < 0 || y < 0 || x >= w_ || y >= h_) return;
    std::uint32_t& d = px_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)];
    if (sa >= 1) {
      d = 0xff000000u | static_cast<std::uint32_t>(toByte(c.r)) << 16 | static_cast<std::uint32_t>(toByte(c.g)) << 8 |
          toByte(c.b);
      return;
    }
    float da = static_cast<float>(d >> 24) / 255.0f;
    float dr = static_cast<float>((d >> 16) & 0xff) / 255.0f;
    float dg = static_cast<float>((d >> 8) & 0xff) / 255.0f;
    float db = static_cast<float>(d & 0xff) / 255.0f;
    float oa = sa + da * (1 - sa);
    auto mix = [&](float s, float dc) { return (s * sa + dc * da * (1 - sa)) / oa; };
    d = static_cast<std::uint32_t>(toByte(oa)) << 24 | static_cast<std::uint32_t>(toByte(mix(c.r, dr))) << 16 |
        static_cast<std::uint32_t>(toByte(mix(c.g, dg))) << 8 | toByte(mix(c.b, db));
  }

  // Fills the pixels of [x0,x1) x [y0,y1) (pixel units, clamped to the canvas)
  // with the regions a sample function reports: 0 outside, 1 fill, 2 outline.
  // Each pixel takes 4 samples, so edges are smoothed.
  template <class Region>
  void paint(float x0, float y0, float x1, float y1, Color fill, Color outline, const Region& region) {
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    int ix1 = std::min(w_, static_cast<int>(std::ceil(x1)));
    int iy1 = std::min(h_, static_cast<int>(std::ceil(y1)));
    static constexpr float kSub[2] = {0.25f, 0.75f};
    for (int y = iy0; y < iy1; ++y)
      for (int x = ix0; x < ix1; ++x) {
        int fillHits = 0, outlineHits = 0;
        for (float sy : kSub)
          for (float sx : kSub) {
            int r = region(static_cast<float>(x) + sx, static_cast<float>(y) + sy);
            fillHits += r == 1;
            outlineHits += r == 2;
          }
        if (fillHits) blend(x, y, fill, static_cast<float>(fillHits) / 4);
        if (outlineHits) blend(x, y, outline, static_cast<float>(outlineHits) / 4);
      }
  }

  // An axis-aligned rectangle [x0,x1) x [y0,y1) in pixel units, filled, with an
  // outline `wx` / `wy` pixels thick inside its edges when `outline` shows.
  // Edge pixels take the exact share of their area that the rectangle covers.
  void rect(float x0, float y0, float x1, float y1, Color fill, Color outline, bool outlined, float wx, float wy) {
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    int ix1 = std::min(w_, static_cast<int>(std::ceil(x1)));
    int iy1 = std::min(h_, static_cast<int>(std::ceil(y1)));
    if (ix0 >= ix1 || iy0 >= iy1) return;
    auto cover = [](float a0, float a1, int p) {
      float lo = std::max(a0, static_cast<float>(p)), hi = std::min(a1, static_cast<float>(p + 1));
      return std::clamp(hi - lo, 0.0f, 1.0f);
    };
    const bool hasInner = outlined && x1 - x0 > 2 * wx && y1 - y0 > 2 * wy;
    std::vector<float> outerX, innerX;
    for (int x = ix0; x < ix1; ++x) {
      outerX.push_back(cover(x0, x1, x));
      innerX.push_back(hasInner ? cover(x0 + wx, x1 - wx, x) : outlined ? 0.0f : outerX.back());
    }
    for (int y = iy0; y < iy1; ++y) {
      float outerY = cover(y0, y1, y);
      float innerY = hasInner ? cover(y0 + wy, y1 - wy, y) : outlined ? 0.0f : outerY;
      for (int x = ix0; x < ix1; ++x) {
        auto i = static_cast<std::size_t>(x - ix0);
        float outer = outerX[i] * outerY, inner = innerX[i] * innerY;
        if (inner > 0) blend(x, y, fill, inner);
        if (outlined && outer > inner) blend(x, y, outline, outer - inner);
      }
    }
  }

 private:
  int w_, h_;
  std::vector<std::uint32_t> px_;
};

// Rasterises a sprite's shapes onto a canvas covering its whole box (text
// with `fonts`).
void drawShapes(Canvas& canvas, const Sprite& s, TextFonts& fonts);

// The canvas as a surface (null, logged once, when SDL cannot make one).
SurfacePtr toSurface(const Canvas& canvas, const LogOnce& log);

}  // namespace er
