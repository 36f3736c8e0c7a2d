#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "canvas.hpp"
#include "log_once.hpp"
#include "text.hpp"

namespace er {

namespace {

// A rectangle with corners rounded by rx x ry pixels (at most half its
// sides), filled, with an outline wx x wy pixels thick inside its edge.
void roundedRect(Canvas& canvas, const Shape& sh, float x0, float y0, float x1, float y1, float rx, float ry,
                 bool outlined, float wx, float wy) {
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
  if (hw <= 0 || hh <= 0) return;
  rx = std::min(rx, hw);
  ry = std::min(ry, hh);
  auto inside = [](float dx, float dy, float w, float h, float r1, float r2) {
    if (w <= 0 || h <= 0 || dx > w || dy > h) return false;
    const float qx = dx - (w - r1), qy = dy - (h - r2);
    if (qx <= 0 || qy <= 0 || r1 <= 0 || r2 <= 0) return true;
    return (qx / r1) * (qx / r1) + (qy / r2) * (qy / r2) <= 1;
  };
  canvas.paint(x0, y0, x1, y1, sh.color, sh.outline, [&](float x, float y) {
    const float dx = std::abs(x - cx), dy = std::abs(y - cy);
    if (!inside(dx, dy, hw, hh, rx, ry)) return 0;
    if (!outlined) return 1;
    return inside(dx, dy, hw - wx, hh - wy, std::max(rx - wx, 0.0f), std::max(ry - wy, 0.0f)) ? 1 : 2;
  });
}

}  // namespace

// Rasterises a sprite's shapes onto a canvas covering its whole box.
void drawShapes(Canvas& canvas, const Sprite& s, TextFonts& fonts) {
  if (s.size.x <= 0 || s.size.y <= 0) return;
  const float sx = static_cast<float>(canvas.width()) / s.size.x;
  const float sy = static_cast<float>(canvas.height()) / s.size.y;
  // Sprite units (centre origin, y up) to canvas pixels (top-left origin, y down).
  auto toX = [&](float x) { return (x + s.size.x / 2) * sx; };
  auto toY = [&](float y) { return (s.size.y / 2 - y) * sy; };
  for (const Shape& sh : s.shapes) {
    const float x0 = toX(std::min(sh.box.left, sh.box.right)), x1 = toX(std::max(sh.box.left, sh.box.right));
    const float y0 = toY(std::max(sh.box.top, sh.box.bottom)), y1 = toY(std::min(sh.box.top, sh.box.bottom));
    // Strokes stay at least one pixel wide at any scale.
    const float wx = std::max(sh.width * sx, 1.0f), wy = std::max(sh.width * sy, 1.0f);
    const bool outlined = sh.outline.a > 0 && sh.width > 0;
    switch (sh.kind) {
      case Shape::Kind::Rect:
        if (sh.radius > 0)
          roundedRect(canvas, sh, x0, y0, x1, y1, sh.radius * sx, sh.radius * sy, outlined, wx, wy);
        else
          canvas.rect(x0, y0, x1, y1, sh.color, sh.outline, outlined, wx, wy);
        break;
      case Shape::Kind::Ellipse: {
        const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        const float rx = (x1 - x0) / 2, ry = (y1 - y0) / 2;
        if (rx <= 0 || ry <= 0) break;
        const float irx = rx - wx, iry = ry - wy;
        canvas.paint(x0, y0, x1, y1, sh.color, sh.outline, [&](float x, float y) {
          float u = (x - cx) / rx, v = (y - cy) / ry;
          if (u * u + v * v > 1) return 0;
          if (!outlined) return 1;
          if (irx <= 0 || iry <= 0) return 2;
          float iu = (x - cx) / irx, iv = (y - cy) / iry;
          return iu * iu + iv * iv > 1 ? 2 : 1;
        });
        break;
      }
      case Shape::Kind::Line: {
        const float ax = toX(sh.box.left), ay = toY(sh.box.bottom);
        const float bx = toX(sh.box.right), by = toY(sh.box.top);
        const float half = std::max(sh.width * std::sqrt(sx * sy), 1.0f) / 2;
        const float dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        canvas.paint(std::min(ax, bx) - half, std::min(ay, by) - half, std::max(ax, bx) + half, std::max(ay, by) + half,
                     sh.color, sh.color, [&](float x, float y) {
                       float t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0f, 1.0f) : 0;
                       float ex = x - (ax + t * dx), ey = y - (ay + t * dy);
                       return ex * ex + ey * ey <= half * half ? 1 : 0;
                     });
        break;
      }
      case Shape::Kind::Text:
        fonts.draw(canvas, sh, x0, y0, x1, y1, sy);
        break;
    }
  }
}

SurfacePtr toSurface(const Canvas& canvas, const LogOnce& log) {
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, canvas.width(), canvas.height(), 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) {
    log.line(std::string("render: cannot make a surface: ") + SDL_GetError());
    return nullptr;
  }
  const auto rowBytes = static_cast<std::size_t>(canvas.width()) * 4;
  for (int y = 0; y < canvas.height(); ++y)
    std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                canvas.data() + static_cast<std::ptrdiff_t>(y) * canvas.width(), rowBytes);
  return surface;
}

}  // namespace er
