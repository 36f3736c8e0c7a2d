// The walk of the scene graph: what a frame shows becomes its drawing
// operations, in drawing order; what the next frames may show becomes the
// picture cache's plan.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "canvas.hpp"
#include "core/animation.hpp"
#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "sdl_renderer.hpp"

namespace er {

namespace {

// A pressed control without a pressed picture is drawn at this share of its
// brightness (with what lies inside it).
constexpr float kPressedShade = 0.7f;

bool encloses(const SDL_Rect& outer, const SDL_Rect& inner) {
  return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
         outer.y + outer.h >= inner.y + inner.h;
}

}  // namespace

std::optional<Vec2> SdlRenderer::toLogical(int px, int py) const {
  float lx = (static_cast<float>(px) - originX_) / scale_ + kScreenRect.left;
  float ly = kScreenRect.top - (static_cast<float>(py) - originY_) / scale_;
  if (lx < kScreenRect.left || lx >= kScreenRect.right || ly <= kScreenRect.bottom || ly > kScreenRect.top)
    return std::nullopt;
  return Vec2{lx, ly};
}

void SdlRenderer::layout(int w, int h) {
  outW_ = std::max(1, w);
  outH_ = std::max(1, h);
  sizeBudget();
  scale_ = std::min(static_cast<float>(outW_) / kScreenWidth, static_cast<float>(outH_) / kScreenHeight);
  originX_ = (static_cast<float>(outW_) - kScreenWidth * scale_) / 2;
  originY_ = (static_cast<float>(outH_) - kScreenHeight * scale_) / 2;
}

PixelBox SdlRenderer::toPixelBox(const Rect& r) const {
  auto px = [&](float x) { return static_cast<double>(originX_ + (x - kScreenRect.left) * scale_); };
  auto py = [&](float y) { return static_cast<double>(originY_ + (kScreenRect.top - y) * scale_); };
  return PixelBox{px(r.left), py(r.top), px(r.right), py(r.bottom)};
}

void SdlRenderer::render(const World& world) {
  if (!cache_) return;
  cache_->beginFrame();
  SDL_Rect screen = toPixels(kScreenRect);
  pressed_ = world.pressed();
  animations_ = &world.animations();
  coverOrdinal_ = findCover(world, screen);
  ordinal_ = 0;
  ops_.clear();
  for (SceneObject* root : world.roots()) drawObject(*root, screen, false, false);
  drawFrame();
  cache_->endFrame();
}

void SdlRenderer::prepare(const std::vector<const SceneObject*>& objects,
                          const std::vector<World::ExpectedSprite>& sprites) {
  if (!cache_) return;
  std::vector<PictureCache::Planned> plan;
  for (const SceneObject* o : objects)
    if (o) planPictures(*o, plan);
  for (const World::ExpectedSprite& e : sprites)
    if (e.on && e.sprite && !solidFill(*e.sprite))
      if (auto p = pictureOf(*e.sprite, e.on->size())) plan.push_back(std::move(*p));
  cache_->plan(std::move(plan));
}

bool SdlRenderer::readyToDraw(const World& world) {
  if (!cache_ || !cache_->hasWorkers()) return true;
  std::vector<PictureCache::Planned> shown;
  pressed_ = world.pressed();
  animations_ = &world.animations();
  const SDL_Rect screen = toPixels(kScreenRect);
  for (const SceneObject* root : world.roots()) planShown(*root, screen, shown);
  bool ready = true;
  for (PictureCache::Planned& p : shown)
    if (!cache_->request(p.key, std::move(p.make))) ready = false;
  return ready;
}

bool SdlRenderer::prepared(const SceneObject& o) const {
  if (!cache_) return false;
  std::vector<PictureCache::Planned> plan;
  planPictures(o, plan);
  return std::all_of(plan.begin(), plan.end(), [&](const PictureCache::Planned& p) { return cache_->ready(p.key); });
}

void SdlRenderer::planFirstFrame(const World& world) {
  if (!cache_) return;
  std::vector<PictureCache::Planned> plan;
  const SDL_Rect screen = toPixels(kScreenRect);
  pressed_ = world.pressed();
  animations_ = &world.animations();
  for (const SceneObject* root : world.roots()) planShown(*root, screen, plan);
  cache_->plan(std::move(plan));
}

void SdlRenderer::drawObject(const SceneObject& o, const SDL_Rect& clip, bool dim, bool onPicture, Vec2 shift) {
  if (!o.activeSelf()) return;  // a hidden object hides everything under it
  const bool covered = ordinal_++ < coverOrdinal_;
  // The one hook of the animations (core/animation.hpp): a playing run
  // draws the object moved, faded, cropped, with another frame, or with a
  // picture over it. Nothing of the object itself changes.
  const Appearance* look = animations_ ? animations_->appearance(o) : nullptr;
  const Rect place = o.worldRect();
  const Vec2 own = look ? Vec2{shift.x + look->offset.x, shift.y + look->offset.y} : shift;
  const Rect drawnAt = moved(place, own);
  SDL_Rect rect = toPixels(drawnAt);
  const bool pressed = &o == pressed_;
  const Image* img = o.image();
  if (pressed && !(img && img->pressedSprite)) dim = true;
  SDL_Rect imageClip = clip;
  if (look && look->cropped && !cropped(clip, place, look->crop, imageClip)) imageClip = SDL_Rect{0, 0, 0, 0};
  if (img && !covered && SDL_HasIntersection(&rect, &imageClip) && !(onPicture && !img->sprite()))
    drawImage(o, *img, drawnAt, imageClip, pressed, dim, look ? look->sprite : nullptr, look ? look->alpha : 1.0f);
  if (img && img->sprite() && img->color().a > 0 && (!img->sprite()->svg.empty() || !img->sprite()->png.empty()))
    onPicture = true;
  const auto& children = o.children();
  SDL_Rect inner = clip;
  const bool clipsOut = o.clipsChildren() && !SDL_IntersectRect(&clip, &rect, &inner);
  if (!clipsOut)
    for (const SceneObject* child : children) drawObject(*child, inner, dim, onPicture, own);
  // A picture over an object without one of its own (an invisible control
  // over a drawn door) is drawn in its own colours.
  if (look && look->over) {
    SDL_Rect overClip = clip;
    const Vec2 at{shift.x + look->overOffset.x, shift.y + look->overOffset.y};
    if (!look->overCropped || cropped(clip, place, look->overCrop, overClip))
      drawPicture(o, look->over, img ? img->color() : Color{}, look->overAlpha, moved(place, at), overClip);
  }
}

bool SdlRenderer::cropped(const SDL_Rect& clip, const Rect& place, const Rect& crop, SDL_Rect& out) const {
  const float w = place.right - place.left, h = place.top - place.bottom;
  const Rect part{place.left + w * crop.left, place.bottom + h * crop.bottom, place.left + w * crop.right,
                  place.bottom + h * crop.top};
  if (part.empty()) return false;
  const SDL_Rect px = toPixels(part);
  return SDL_IntersectRect(&clip, &px, &out) == SDL_TRUE;
}

void SdlRenderer::drawImage(const SceneObject& o, const Image& img, const Rect& at, const SDL_Rect& clip, bool pressed,
                            bool dim, const Sprite* instead, float alpha) {
  Color c = img.color();
  c.a *= alpha;
  if (c.a <= 0) return;
  if (dim) c = Color{c.r * kPressedShade, c.g * kPressedShade, c.b * kPressedShade, c.a};
  if (const Sprite* s = pressed && img.pressedSprite ? img.pressedSprite : instead ? instead : img.sprite()) {
    drawPicture(o, s, c, 1, at, clip);
  } else if (!o.label().empty()) {
    drawTexture(panelTexture(o.label(), o.size()), c, at, clip);
  }
}

void SdlRenderer::drawPicture(const SceneObject& o, const Sprite* s, Color c, float alpha, const Rect& at,
                              const SDL_Rect& clip) {
  c.a *= alpha;
  if (c.a <= 0) return;
  const SDL_Rect rect = toPixels(at);
  if (auto fill = solidFill(*s)) {
    SDL_Rect inside;
    if (SDL_IntersectRect(&rect, &clip, &inside))
      fillRect(inside, clip, Color{fill->r * c.r, fill->g * c.g, fill->b * c.b, fill->a * c.a});
    return;
  }
  drawTexture(spriteTexture(*s, o.size()), c, at, clip);
}

void SdlRenderer::drawTexture(const Picture* pic, Color c, const Rect& at, const SDL_Rect& clip) {
  if (!pic || !pic->texture) return;
  SDL_Rect rect = toPixels(at);
  PixelBox box = toPixelBox(at);
  int texW = 0, texH = 0;
  SDL_QueryTexture(pic->texture, nullptr, nullptr, &texW, &texH);
  // A picture is made at its size rounded as a whole, and placed edge by
  // edge: where the two differ by a pixel, it is drawn at its own size
  // rather than stretched by one pixel (a stretched copy costs several
  // plain ones in software).
  if (texW > 1 && texH > 1 && std::abs(rect.w - texW) <= 1 && std::abs(rect.h - texH) <= 1) {
    rect.w = texW;
    rect.h = texH;
    box = PixelBox{static_cast<double>(rect.x), static_cast<double>(rect.y), static_cast<double>(rect.x + texW),
                   static_cast<double>(rect.y + texH)};
  }
  DrawOp op;
  op.tex = pic->texture;
  op.clip = clip;
  op.rect = rect;
  op.r = toByte(c.r);
  op.g = toByte(c.g);
  op.b = toByte(c.b);
  op.a = toByte(c.a);
  // Opaque pictures drawn fully opaque need no blending (much cheaper in software).
  op.blend = pic->opaque && op.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  if (staticLayer_ && !pic->bands.empty() && op.a == 255 && rect.w == texW && rect.h == texH) {
    copyInBands(op, *pic);
    return;
  }
  SDL_Rect inside;
  if (SDL_IntersectRect(&rect, &clip, &inside) && SDL_RectEquals(&inside, &rect)) {
    ops_.push_back(op);
    return;
  }
  // Reaching past the clip: only the visible part is stretched and drawn.
  op.partial = true;
  if (visiblePart(box, texW, texH, clip, op.src, op.part)) ops_.push_back(op);
}

void SdlRenderer::copyInBands(const DrawOp& op, const Picture& pic) {
  auto part = [&](int x0, int x1, int y0, int y1, bool opaque) {
    const SDL_Rect drawn{op.rect.x + x0, op.rect.y + y0, x1 - x0, y1 - y0};
    SDL_Rect seen;
    if (drawn.w <= 0 || drawn.h <= 0 || !SDL_IntersectRect(&drawn, &op.clip, &seen)) return;
    DrawOp band = op;
    band.partial = true;
    band.src = SDL_Rect{seen.x - op.rect.x, seen.y - op.rect.y, seen.w, seen.h};
    band.rect = seen;
    band.part = SDL_FRect{static_cast<float>(seen.x), static_cast<float>(seen.y), static_cast<float>(seen.w),
                          static_cast<float>(seen.h)};
    band.blend = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    ops_.push_back(band);
  };
  for (const RowBand& b : pic.bands) {
    if (!b.opaque) {
      part(0, op.rect.w, b.y0, b.y1, false);
      continue;
    }
    part(0, b.x0, b.y0, b.y1, false);
    part(b.x0, b.x1, b.y0, b.y1, true);
    part(b.x1, op.rect.w, b.y0, b.y1, false);
  }
}

void SdlRenderer::fillRect(const SDL_Rect& rect, const SDL_Rect& clip, Color c) {
  DrawOp op;
  op.a = toByte(c.a);
  if (op.a == 0) return;
  op.clip = clip;
  op.rect = rect;
  op.r = toByte(c.r);
  op.g = toByte(c.g);
  op.b = toByte(c.b);
  op.blend = op.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  ops_.push_back(op);
}

std::size_t SdlRenderer::findCover(const World& world, const SDL_Rect& screen) {
  std::vector<std::pair<std::size_t, const SceneObject*>> candidates;
  std::size_t n = 0;
  std::function<void(const SceneObject&, const SDL_Rect&)> visit = [&](const SceneObject& o, const SDL_Rect& clip) {
    if (!o.activeSelf()) return;
    const std::size_t ordinal = n++;
    SDL_Rect rect = toPixels(o.worldRect());
    if (const Image* img = o.image(); img && img->sprite() && toByte(img->color().a) == 255 && encloses(clip, screen) &&
                                      encloses(rect, screen) && !world.animations().playing(o))
      candidates.emplace_back(ordinal, &o);
    SDL_Rect inner = clip;
    if (o.clipsChildren() && !SDL_IntersectRect(&clip, &rect, &inner)) return;
    for (const SceneObject* child : o.children()) visit(*child, inner);
  };
  for (const SceneObject* root : world.roots()) visit(*root, screen);
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    const SceneObject& o = *it->second;
    const Image& img = *o.image();
    const Sprite* s = &o == pressed_ && img.pressedSprite ? img.pressedSprite : img.sprite();
    if (auto fill = solidFill(*s)) {
      if (toByte(fill->a) == 255) return it->first;
      continue;
    }
    const Picture* pic = spriteTexture(*s, o.size());
    if (pic && pic->texture && pic->opaque) return it->first;
  }
  return 0;
}

void SdlRenderer::planShown(const SceneObject& o, const SDL_Rect& clip,
                            std::vector<PictureCache::Planned>& plan) const {
  if (!o.activeSelf()) return;
  SDL_Rect rect = toPixels(o.worldRect());
  // As drawObject draws it: a playing animation may show another picture
  // of the object, or one over it.
  const Appearance* look = animations_ ? animations_->appearance(o) : nullptr;
  auto add = [&](const Sprite* s) {
    if (s && !solidFill(*s))
      if (auto p = pictureOf(*s, o.size())) plan.push_back(std::move(*p));
  };
  if (const Image* img = o.image(); img && img->color().a > 0 && SDL_HasIntersection(&rect, &clip))
    add(&o == pressed_ && img->pressedSprite ? img->pressedSprite
        : look && look->sprite               ? look->sprite
                                             : img->sprite());
  if (look && look->over) add(look->over);
  SDL_Rect inner = clip;
  if (o.clipsChildren() && !SDL_IntersectRect(&clip, &rect, &inner)) return;
  for (const SceneObject* child : o.children()) planShown(*child, inner, plan);
}

void SdlRenderer::planPictures(const SceneObject& o, std::vector<PictureCache::Planned>& plan, bool top) const {
  if (!top && !o.activeSelf()) return;
  if (const Image* img = o.image(); img && img->sprite() && img->color().a > 0 && !solidFill(*img->sprite()))
    if (auto p = pictureOf(*img->sprite(), o.size())) plan.push_back(std::move(*p));
  for (const SceneObject* child : o.children()) planPictures(*child, plan, false);
}

}  // namespace er
