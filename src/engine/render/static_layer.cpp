// A frame's drawing operations drawn with SDL, over a cached layer of what
// did not change since the last frame.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "sdl_renderer.hpp"

namespace er {

void SdlRenderer::useStaticLayer(bool on) {
  staticLayer_ = on;
  dropLayer();
}

void SdlRenderer::dropLayer() {
  if (layer_) SDL_DestroyTexture(layer_);
  layer_ = nullptr;
  layerOps_.clear();
  prevOps_.clear();
}

namespace {

bool encloses(const SDL_Rect& outer, const SDL_Rect& inner) {
  return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
         outer.y + outer.h >= inner.y + inner.h;
}

}  // namespace

void SdlRenderer::drawFrame() {
  const SDL_Rect whole{0, 0, outW_, outH_};
  drawArea_ = whole;
  if (changesOnly_ && !wholeNext_ && !findChanges(drawArea_)) {
    // Drawn alike: the target already shows it.
    changed_ = SDL_Rect{0, 0, 0, 0};
    prevOps_.swap(ops_);
    return;
  }
  wholeNext_ = false;
  changed_ = drawArea_;
  const bool part = !SDL_RectEquals(&drawArea_, &whole);
  const std::size_t from = staticLayer_ ? composeStatic() : 0;
  if (from == 0) {
    if (part) {
      SDL_RenderSetClipRect(sdl_, nullptr);
      currentClip_ = SDL_Rect{-1, -1, -1, -1};
      SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
      SDL_RenderFillRect(sdl_, &drawArea_);
    } else {
      clearOutput();
    }
  }
  for (std::size_t i = from; i < ops_.size(); ++i) execute(ops_[i], part ? &drawArea_ : nullptr);
  SDL_RenderSetClipRect(sdl_, nullptr);
  prevOps_.swap(ops_);
}

bool SdlRenderer::findChanges(SDL_Rect& area) const {
  const std::size_t n = ops_.size(), m = prevOps_.size();
  std::size_t begin = 0, end = 0;  // the runs both frames begin and end with
  while (begin < n && begin < m && ops_[begin] == prevOps_[begin]) ++begin;
  while (end < n - begin && end < m - begin && ops_[n - 1 - end] == prevOps_[m - 1 - end]) ++end;
  if (begin == n && begin == m) return false;
  SDL_Rect box{0, 0, 0, 0};
  bool any = false;
  auto add = [&](const SDL_Rect& r) {
    if (any)
      SDL_UnionRect(&box, &r, &box);
    else
      box = r;
    any = true;
  };
  for (const auto* list : {&ops_, &prevOps_})
    for (std::size_t i = begin; i + end < list->size(); ++i) {
      const DrawOp& op = (*list)[i];
      SDL_Rect v;
      if (SDL_IntersectRect(&op.rect, &op.clip, &v)) add(v);
    }
  if (!any) return false;
  auto stretched = [](const DrawOp& op) {
    if (!op.tex) return false;
    if (op.partial) return static_cast<float>(op.src.w) != op.part.w || static_cast<float>(op.src.h) != op.part.h;
    int w = 0, h = 0;
    SDL_QueryTexture(op.tex, nullptr, nullptr, &w, &h);
    return w != op.rect.w || h != op.rect.h;
  };
  for (bool grown = true; grown;) {
    grown = false;
    for (const DrawOp& op : ops_) {
      SDL_Rect v;
      if (!SDL_IntersectRect(&op.rect, &op.clip, &v) || !SDL_HasIntersection(&v, &box) || encloses(box, v) ||
          !stretched(op))
        continue;
      add(v);
      grown = true;
    }
  }
  const SDL_Rect whole{0, 0, outW_, outH_};
  return SDL_IntersectRect(&box, &whole, &area) == SDL_TRUE;
}

void SdlRenderer::clearOutput() {
  SDL_RenderSetClipRect(sdl_, nullptr);
  currentClip_ = SDL_Rect{-1, -1, -1, -1};
  SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
  SDL_RenderClear(sdl_);
}

void SdlRenderer::execute(const DrawOp& op, const SDL_Rect* within) {
  SDL_Rect clip = op.clip;
  if (within) {
    SDL_Rect drawn;
    if (!SDL_IntersectRect(&op.clip, within, &clip) || !SDL_IntersectRect(&op.rect, &clip, &drawn)) return;
  }
  if (clip.x != currentClip_.x || clip.y != currentClip_.y || clip.w != currentClip_.w || clip.h != currentClip_.h) {
    SDL_RenderSetClipRect(sdl_, &clip);
    currentClip_ = clip;
  }
  if (!op.tex) {
    SDL_Rect area;
    if (op.blend == SDL_BLENDMODE_BLEND && SDL_IntersectRect(&op.rect, &clip, &area) &&
        static_cast<long long>(area.w) * area.h * 4 >= static_cast<long long>(outW_) * outH_ &&
        blendFillDirectly(op, area))
      return;
    SDL_SetRenderDrawBlendMode(sdl_, op.blend);
    SDL_SetRenderDrawColor(sdl_, op.r, op.g, op.b, op.a);
    SDL_RenderFillRect(sdl_, &op.rect);
    return;
  }
  SDL_SetTextureColorMod(op.tex, op.r, op.g, op.b);
  SDL_SetTextureAlphaMod(op.tex, op.a);
  SDL_SetTextureBlendMode(op.tex, op.blend);
  if (op.partial)
    SDL_RenderCopyF(sdl_, op.tex, &op.src, &op.part);
  else
    SDL_RenderCopy(sdl_, op.tex, nullptr, &op.rect);
}

namespace {

// x * y / 255, rounded down, for x, y in 0..255.
std::uint32_t mul255(std::uint32_t x, std::uint32_t y) {
  const std::uint32_t p = x * y;
  return (p + 1 + (p >> 8)) >> 8;
}

}  // namespace

bool SdlRenderer::blendFillDirectly(const DrawOp& op, const SDL_Rect& area) {
  if (SDL_BYTEORDER != SDL_LIL_ENDIAN || SDL_GetRenderTarget(sdl_) != nullptr) return false;
  SDL_Surface* s = outputPixels();
  if (!s || s->w != outW_ || s->h != outH_) return false;
  const Uint32 format = s->format->format;
  const bool withAlpha = format == SDL_PIXELFORMAT_ARGB8888;
  if (!withAlpha && format != SDL_PIXELFORMAT_RGB888) return false;
  SDL_Rect in;
  const SDL_Rect whole{0, 0, s->w, s->h};
  if (!SDL_IntersectRect(&area, &whole, &in)) return true;
  // What is queued lands first.
  SDL_RenderFlush(sdl_);
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
  // SDL's blend of a fill: each channel becomes (255 - a) x channel / 255
  // plus the fill's channel x a / 255, both rounded down (the alpha of an
  // ARGB target likewise with a; an RGB888 target's top byte is 0). Two
  // channels a step, in the halves of a 32-bit word.
  const std::uint32_t inva = 255u - op.a;
  const std::uint32_t addRB = mul255(op.r, op.a) << 16 | mul255(op.b, op.a);
  const std::uint32_t addAG = (withAlpha ? std::uint32_t{op.a} << 16 : 0u) | mul255(op.g, op.a);
  const std::uint32_t keep = withAlpha ? 0xffffffffu : 0x00ffffffu;
  for (int y = in.y; y < in.y + in.h; ++y) {
    auto* row = static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch +
                static_cast<std::ptrdiff_t>(in.x) * 4;
    for (int x = 0; x < in.w; ++x) {
      std::uint32_t v;
      std::memcpy(&v, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
      std::uint32_t rb = (v & 0x00ff00ffu) * inva;
      std::uint32_t ag = ((v >> 8) & 0x00ff00ffu) * inva;
      rb = ((rb + 0x00010001u + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
      ag = ((ag + 0x00010001u + ((ag >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
      v = ((rb + addRB) | (ag + addAG) << 8) & keep;
      std::memcpy(row + static_cast<std::ptrdiff_t>(x) * 4, &v, 4);
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return true;
}

std::size_t SdlRenderer::composeStatic() {
  const std::size_t kept = layerOps_.size();
  if (layer_ && kept > 0 && kept <= ops_.size() && std::equal(layerOps_.begin(), layerOps_.end(), ops_.begin())) {
    copyLayer();
    return kept;
  }
  std::size_t same = 0;
  long long area = 0;
  while (same < ops_.size() && same < prevOps_.size() && ops_[same] == prevOps_[same]) area += ops_[same++].area();
  // Worth it when the run draws more than the one full-screen copy the
  // layer costs each frame, by a margin.
  if (same < 2 || same == ops_.size() || 4 * area < 5LL * outW_ * outH_) {
    layerOps_.clear();
    return 0;
  }
  if (!layer_) {
    layer_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW_, outH_);
    if (!layer_) {
      logOnce(std::string("render: no static layer: ") + SDL_GetError());
      staticLayer_ = false;
      return 0;
    }
    SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
  }
  SDL_Texture* out = SDL_GetRenderTarget(sdl_);
  SDL_SetRenderTarget(sdl_, layer_);
  clearOutput();
  for (std::size_t i = 0; i < same; ++i) execute(ops_[i]);
  SDL_SetRenderTarget(sdl_, out);
  layerOps_.assign(ops_.begin(), ops_.begin() + static_cast<std::ptrdiff_t>(same));
  copyLayer();
  return same;
}

void SdlRenderer::copyLayer() {
  ++layerFrames_;
  SDL_RenderSetClipRect(sdl_, nullptr);
  currentClip_ = SDL_Rect{-1, -1, -1, -1};
  SDL_RenderCopy(sdl_, layer_, &drawArea_, &drawArea_);
}

}  // namespace er
