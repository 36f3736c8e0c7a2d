// The pictures of sprites: SVG and PNG files, and pictures drawn from
// shapes, each made at the pixel size it covers through the picture cache.
#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>

#include "canvas.hpp"
#include "content/assets.hpp"
#include "render/drawing_libraries.hpp"
#include "render/svg_raster.hpp"
#include "sdl_renderer.hpp"

namespace er {

namespace {

// Pictures are rasterised at most this many pixels on a side (larger ones are
// stretched when drawn).
constexpr int kMaxTextureSide = 4096;

// Greybox panels: their look, in logical units and 0..1 colours.
constexpr Color kPanelFill{0.5f, 0.5f, 0.5f, 1};
constexpr Color kPanelBorder{0.3f, 0.3f, 0.3f, 1};
constexpr Color kPanelText{0.95f, 0.95f, 0.95f, 1};
constexpr float kPanelPadding = 4;
constexpr float kPanelTextMax = 16;
constexpr float kPanelTextMin = 6;

PictureKey keyOf(const Sprite& s, int w, int h) { return PictureKey{&s, {}, w, h, s.name, s.shapes.size()}; }

}  // namespace

SdlRenderer::SdlRenderer(Log& log, CacheSettings cache)
    : log_(log), logged_(log), text_(logged_), cacheSettings_(cache) {
  imageLibrary().Init(IMG_INIT_PNG);  // throws, naming the library, when it cannot be opened
}

void SdlRenderer::startCache() {
  if (cache_)
    cache_->attach(sdl_);
  else
    cache_ = std::make_unique<PictureCache>(sdl_, log_, cacheSettings_);
  sizeBudget();
}

void SdlRenderer::sizeBudget() {
  if (cache_ && cacheSettings_.budgetBytes == 0) cache_->setBudget(kScreensOfBudget * pictureBytes(outW_, outH_));
}

void SdlRenderer::releaseAll() {
  dropLayer();
  cache_.reset();
  text_.close();
}

std::optional<Color> SdlRenderer::solidFill(const Sprite& s) {
  if (!s.svg.empty() || !s.png.empty() || s.shapes.size() != 1) return std::nullopt;
  const Shape& sh = s.shapes.front();
  if (sh.kind != Shape::Kind::Rect || sh.radius > 0 || (sh.outline.a > 0 && sh.width > 0)) return std::nullopt;
  const Rect& b = sh.box;
  const float hw = s.size.x / 2, hh = s.size.y / 2;
  if (std::min(b.left, b.right) > -hw || std::max(b.left, b.right) < hw || std::min(b.bottom, b.top) > -hh ||
      std::max(b.bottom, b.top) < hh)
    return std::nullopt;
  return Color{std::clamp(sh.color.r, 0.0f, 1.0f), std::clamp(sh.color.g, 0.0f, 1.0f),
               std::clamp(sh.color.b, 0.0f, 1.0f), std::clamp(sh.color.a, 0.0f, 1.0f)};
}

std::pair<int, int> SdlRenderer::pixelSize(Vec2 size) const {
  int w = heldPixel(static_cast<double>(size.x * scale_));
  int h = heldPixel(static_cast<double>(size.y * scale_));
  if (w > kMaxTextureSide || h > kMaxTextureSide) {
    float shrink = static_cast<float>(kMaxTextureSide) / static_cast<float>(std::max(w, h));
    w = std::max(1, static_cast<int>(static_cast<float>(w) * shrink));
    h = std::max(1, static_cast<int>(static_cast<float>(h) * shrink));
  }
  return {w, h};
}

std::optional<PictureCache::Planned> SdlRenderer::pictureOf(const Sprite& s, Vec2 size) const {
  if (!s.png.empty()) {
    return PictureCache::Planned{keyOf(s, 0, 0), [this, &s] { return readPng(s); }};
  }
  auto [w, h] = pixelSize(size);
  if (w <= 0 || h <= 0) return std::nullopt;
  if (!s.svg.empty())
    return PictureCache::Planned{keyOf(s, w, h), [this, &s, w = w, h = h] { return drawSvg(s, w, h); }};
  return PictureCache::Planned{keyOf(s, w, h), [this, &s, w = w, h = h] {
                                 Canvas canvas(w, h);
                                 drawShapes(canvas, s, text_);
                                 return toSurface(canvas, logged_);
                               }};
}

const Picture* SdlRenderer::spriteTexture(const Sprite& s, Vec2 size) {
  auto p = pictureOf(s, size);
  return p ? cache_->need(p->key, p->make) : nullptr;
}

const Picture* SdlRenderer::panelTexture(const std::string& label, Vec2 size) {
  auto [w, h] = pixelSize(size);
  if (w <= 0 || h <= 0) return nullptr;
  PictureKey key{nullptr, label, w, h, {}, 0};
  return cache_->need(key, [&, w = w, h = h] {
    Canvas canvas(w, h);
    // The panel as a sprite of its own size: fill, a one-unit border, the
    // label centred and wrapped inside the padding.
    Sprite panel;
    panel.size = size;
    Shape back;
    back.kind = Shape::Kind::Rect;
    back.box = Rect{-size.x / 2, -size.y / 2, size.x / 2, size.y / 2};
    back.color = kPanelFill;
    back.outline = kPanelBorder;
    back.width = 1;
    panel.shapes.push_back(back);
    Shape text;
    text.kind = Shape::Kind::Text;
    text.box = Rect{back.box.left + kPanelPadding, back.box.bottom, back.box.right - kPanelPadding, back.box.top};
    text.color = kPanelText;
    text.text = label;
    text.size = std::clamp(size.y * 0.4f, kPanelTextMin, kPanelTextMax);
    panel.shapes.push_back(text);
    drawShapes(canvas, panel, text_);
    return toSurface(canvas, logged_);
  });
}

SurfacePtr SdlRenderer::readPng(const Sprite& s) const {
  SurfacePtr surface(imageLibrary().Load(s.png.string().c_str()));
  if (!surface) logOnce("render: cannot read " + s.png.string() + " for sprite " + s.name + ": " + IMG_GetError());
  return surface;
}

SurfacePtr SdlRenderer::drawSvg(const Sprite& s, int w, int h) const {
  std::string error;
  SurfacePtr surface(rasteriseSvg(s.svg, s.camera, w, h, error));
  if (!surface) logOnce("render: cannot draw sprite " + s.name + ": " + error);
  return surface;
}

}  // namespace er
