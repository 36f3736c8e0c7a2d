#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "base/log.hpp"
#include "render/drawing_libraries.hpp"
#include "render/renderer.hpp"
#include "sdl_renderer.hpp"

namespace er {

namespace {

// Draws onto a surface in memory with SDL's software renderer.
class OffscreenRenderer final : public SdlRenderer {
 public:
  OffscreenRenderer(int w, int h, Log& log, CacheSettings cache, bool staticLayer) : SdlRenderer(log, cache) {
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface_) {
      log_.line(std::string("render: cannot make a surface: ") + SDL_GetError());
      return;
    }
    sdl_ = SDL_CreateSoftwareRenderer(surface_.get());
    if (!sdl_) log_.line(std::string("render: cannot make a software renderer: ") + SDL_GetError());
    if (sdl_) startCache();
    layout(surface_->w, surface_->h);
    if (sdl_) useStaticLayer(staticLayer);
    composed_ = staticLayer;
    // A surface keeps its pixels: composed frames redraw only what changed.
    if (sdl_) drawChangesOnly(staticLayer);
    if (sdl_) {
      SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
      SDL_RenderClear(sdl_);
    }
  }

  ~OffscreenRenderer() override {
    releaseAll();
    if (sdl_) SDL_DestroyRenderer(sdl_);
  }

  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  void draw(const World& world) override {
    if (!sdl_) return;
    render(world);
    SDL_RenderFlush(sdl_);
  }

  bool savePng(const std::filesystem::path& file) override {
    if (!surface_) return false;
    if (imageLibrary().SavePNG(surface_.get(), file.string().c_str()) != 0) {
      log_.line("render: cannot write " + file.string() + ": " + IMG_GetError());
      return false;
    }
    return true;
  }

 private:
  // Composed as a window composes its frames, fades blended directly too.
  SDL_Surface* outputPixels() override { return composed_ ? surface_.get() : nullptr; }

  SurfacePtr surface_;
  bool composed_ = false;
};

}  // namespace

std::unique_ptr<Renderer> makeOffscreenRenderer(int w, int h, Log& log, CacheSettings cache, bool staticLayer) {
  return std::make_unique<OffscreenRenderer>(w, h, log, cache, staticLayer);
}

}  // namespace er
