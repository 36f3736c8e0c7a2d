#include "render/pixel_rects.hpp"

#include <algorithm>
#include <cmath>

namespace er {

int heldPixel(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::lround(std::clamp(v, -kPixelReach, kPixelReach)));
}

SDL_Rect heldRect(const PixelBox& b) {
  int l = heldPixel(b.x0), t = heldPixel(b.y0), r = heldPixel(b.x1), btm = heldPixel(b.y1);
  return SDL_Rect{l, t, r - l, btm - t};  // each edge within reach: no overflow
}

bool visiblePart(const PixelBox& dst, int texW, int texH, const SDL_Rect& clip, SDL_Rect& src, SDL_FRect& out) {
  const double w = dst.x1 - dst.x0, h = dst.y1 - dst.y0;
  if (!(w > 0 && h > 0) || !std::isfinite(w) || !std::isfinite(h) || texW <= 0 || texH <= 0) return false;
  const double cx0 = std::max<double>(clip.x, dst.x0), cy0 = std::max<double>(clip.y, dst.y0);
  const double cx1 = std::min<double>(clip.x + clip.w, dst.x1), cy1 = std::min<double>(clip.y + clip.h, dst.y1);
  if (cx1 <= cx0 || cy1 <= cy0) return false;
  // Texels per pixel on each axis; the visible pixels widened to whole texels.
  const double sx = texW / w, sy = texH / h;
  auto texel = [](double t, int n) { return static_cast<int>(std::clamp(t, 0.0, static_cast<double>(n))); };
  // Something is visible, so at least one texel is, even where the pixels are
  // too many for the arithmetic to tell them apart.
  int u0 = std::min(texel(std::floor((cx0 - dst.x0) * sx), texW), texW - 1);
  int v0 = std::min(texel(std::floor((cy0 - dst.y0) * sy), texH), texH - 1);
  int u1 = std::max(u0 + 1, texel(std::ceil((cx1 - dst.x0) * sx), texW));
  int v1 = std::max(v0 + 1, texel(std::ceil((cy1 - dst.y0) * sy), texH));
  src = SDL_Rect{u0, v0, u1 - u0, v1 - v0};
  const double mx = clip.w, my = clip.h;
  double ox0 = std::max(dst.x0 + u0 / sx, clip.x - mx), oy0 = std::max(dst.y0 + v0 / sy, clip.y - my);
  double ox1 = std::min(dst.x0 + u1 / sx, clip.x + clip.w + mx), oy1 = std::min(dst.y0 + v1 / sy, clip.y + clip.h + my);
  out = SDL_FRect{static_cast<float>(ox0), static_cast<float>(oy0), static_cast<float>(ox1 - ox0),
                  static_cast<float>(oy1 - oy0)};
  return true;
}

}  // namespace er
