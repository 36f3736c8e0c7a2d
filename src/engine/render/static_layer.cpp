// A frame's drawing operations drawn with SDL, over a cached layer of what
// did not change since the last frame.
#include <SDL.h>

#include <algorithm>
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

void SdlRenderer::clearOutput() {
  SDL_RenderSetClipRect(sdl_, nullptr);
  currentClip_ = SDL_Rect{-1, -1, -1, -1};
  SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
  SDL_RenderClear(sdl_);
}

void SdlRenderer::execute(const DrawOp& op) {
  if (op.clip.x != currentClip_.x || op.clip.y != currentClip_.y || op.clip.w != currentClip_.w ||
      op.clip.h != currentClip_.h) {
    SDL_RenderSetClipRect(sdl_, &op.clip);
    currentClip_ = op.clip;
  }
  if (!op.tex) {
    SDL_SetRenderDrawBlendMode(sdl_, op.blend);
    SDL_SetRenderDrawColor(sdl_, op.r, op.g, op.b, op.a);
    SDL_RenderFillRect(sdl_, &op.rect);
    return;
  }
  SDL_SetTextureColorMod(op.tex, op.r, op.g, op.b);
  SDL_SetTextureAlphaMod(op.tex, op.a);
  SDL_SetTextureBlendMode(op.tex, op.blend);
  if (op.partial) SDL_RenderCopyF(sdl_, op.tex, &op.src, &op.part);
  else SDL_RenderCopy(sdl_, op.tex, nullptr, &op.rect);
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
  SDL_RenderCopy(sdl_, layer_, nullptr, nullptr);
}

}  // namespace er
