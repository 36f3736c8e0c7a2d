#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "base/log.hpp"
#include "render/drawing_libraries.hpp"
#include "render/renderer.hpp"
#include "sdl_renderer.hpp"

namespace er {

namespace {

// Draws into a window. When frames are kept, they are drawn into a texture
// that is then copied to the window, so the last frame can be read back at
// any time; otherwise straight into the window. Presenting the
// window (SDL_RenderPresent) is left to the caller, once per drawn frame.
class WindowRenderer final : public SdlRenderer {
 public:
  WindowRenderer(SDL_Window* window, Log& log, const WindowDrawing& how)
      : SdlRenderer(log, how.pictures), window_(window), keepFrames_(how.keepFrames) {
    // Starting the renderer takes longer than anything else before the first
    // frame: its pictures are made meanwhile, at the window's size in pixels.
    if (how.first && how.pictures.threads > 0) {
      int w = 0, h = 0;
      SDL_GetWindowSizeInPixels(window, &w, &h);
      layout(w, h);
      startCache();
      planFirstFrame(*how.first);
    }
    if (software(how.driver)) {
      // The window's own framebuffer, not one SDL would make with OpenGL.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      sdl_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    } else {
      sdl_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    if (!sdl_) {
      log_.line(std::string("render: no accelerated renderer (") + SDL_GetError() + "); drawing in software");
      sdl_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl_) {
      log_.line(std::string("render: cannot draw into the window: ") + SDL_GetError());
      return;
    }
    startCache();
    useStaticLayer(true);
    // SDL's software renderer draws into the window's own framebuffer, which
    // keeps its pixels from frame to frame: a frame redraws and shows only
    // what changed. (An accelerated renderer's back buffer is undefined after
    // a present: it draws whole frames.)
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    drawChangesOnly(software_);
    resized();
  }

  ~WindowRenderer() override {
    releaseAll();
    if (frame_) SDL_DestroyTexture(frame_);
    if (sdl_) SDL_DestroyRenderer(sdl_);
  }

  WindowRenderer(const WindowRenderer&) = delete;
  WindowRenderer& operator=(const WindowRenderer&) = delete;

  void resized() override {
    if (!sdl_) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    drawWholeNext();                                                   // the window's pixels may be lost
    if ((frame_ || !keepFrames_) && w == outW_ && h == outH_) return;  // exposed, same size
    dropLayer();
    layout(w, h);
    if (!keepFrames_) return;
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW_, outH_);
    if (!frame_) logOnce(std::string("render: frames cannot be read back: ") + SDL_GetError());
    hasFrame_ = false;
  }

  void draw(const World& world) override {
    if (!sdl_) return;
    if (frame_) SDL_SetRenderTarget(sdl_, frame_);
    render(world);
    if (frame_ && changed().w > 0) {
      SDL_SetRenderTarget(sdl_, nullptr);
      SDL_RenderClear(sdl_);
      SDL_RenderCopy(sdl_, frame_, nullptr, nullptr);
      hasFrame_ = true;
    }
  }

  bool present() override {
    if (!sdl_) return false;
    if (!software_) {
      SDL_RenderPresent(sdl_);
      return true;
    }
    const SDL_Rect changed = this->changed();
    if (changed.w <= 0 || changed.h <= 0) return false;
    const SDL_Rect whole{0, 0, outW_, outH_};
    if (frame_ || SDL_RectEquals(&changed, &whole)) {
      SDL_RenderPresent(sdl_);
      return true;
    }
    // What SDL_RenderPresent does in software, for the changed part only:
    // the queued drawing, then that part of the framebuffer to the screen.
    SDL_RenderFlush(sdl_);
    if (SDL_UpdateWindowSurfaceRects(window_, &changed, 1) != 0) SDL_RenderPresent(sdl_);
    return true;
  }

  bool savePng(const std::filesystem::path& file) override {
    if (!sdl_ || !frame_ || !hasFrame_) {
      log_.line("render: no frame to write to " + file.string() +
                (keepFrames_ ? "" : " (this window does not keep its frames)"));
      return false;
    }
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, outW_, outH_, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!shot) {
      log_.line(std::string("render: cannot make a surface: ") + SDL_GetError());
      return false;
    }
    SDL_SetRenderTarget(sdl_, frame_);
    int rc = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch);
    SDL_SetRenderTarget(sdl_, nullptr);
    if (rc != 0) {
      log_.line(std::string("render: cannot read the frame back: ") + SDL_GetError());
      return false;
    }
    if (imageLibrary().SavePNG(shot.get(), file.string().c_str()) != 0) {
      log_.line("render: cannot write " + file.string() + ": " + IMG_GetError());
      return false;
    }
    return true;
  }

 private:
  // In software without kept frames, the window's own framebuffer.
  SDL_Surface* outputPixels() override { return software_ && !frame_ ? SDL_GetWindowSurface(window_) : nullptr; }

  static bool software(WindowDrawing::Driver d) {
    if (d != WindowDrawing::Driver::Auto) return d == WindowDrawing::Driver::Software;
#if defined(__linux__)
    std::error_code ec;
    return !std::filesystem::exists("/dev/dri", ec);
#else
    return false;
#endif
  }

  SDL_Window* const window_;
  const bool keepFrames_;
  bool software_ = false;
  SDL_Texture* frame_ = nullptr;
  bool hasFrame_ = false;
};

}  // namespace

WindowDrawing::Driver windowDriverNamed(const std::string& name) {
  if (name == "accelerated") return WindowDrawing::Driver::Accelerated;
  if (name == "software") return WindowDrawing::Driver::Software;
  return WindowDrawing::Driver::Auto;
}

std::unique_ptr<Renderer> makeWindowRenderer(SDL_Window* window, Log& log, const WindowDrawing& how) {
  return std::make_unique<WindowRenderer>(window, log, how);
}

}  // namespace er
