#include "host/window_runner.hpp"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "base/log.hpp"
#include "render/renderer.hpp"
#include "core/world.hpp"

namespace er {

namespace {

// One run in an open window: events become taps, fixed frames run as the
// clock allows, and the frame is drawn only when something visible changed.
class WindowLoop {
 public:
  WindowLoop(World& world, Log& log, const WindowOptions& options, SDL_Window* window, Renderer& renderer)
      : world_(world), log_(log), options_(options), window_(window), renderer_(renderer) {}

  void run() {
    while (running_) {
      handleEvents();
      runDueFrames();
      if (world_.sceneName() != scene_) {
        scene_ = world_.sceneName();
        log_.line("scene " + scene_);
      }
      drawIfChanged();
      sleepUntilNextFrame();
    }
  }

 private:
  World& world_;
  Log& log_;
  const WindowOptions& options_;
  SDL_Window* window_;
  Renderer& renderer_;

  const Uint64 freq_ = SDL_GetPerformanceFrequency();
  const Uint64 start_ = SDL_GetPerformanceCounter();
  Ticks lag_ = 0;  // real time the game skipped after stalls
  std::int64_t framesRun_ = 0;
  bool running_ = true;
  bool firstDrawLogged_ = false;
  std::vector<Vec2> taps_;
  std::string scene_;

  Ticks elapsedTicks() const {
    Uint64 dt = SDL_GetPerformanceCounter() - start_;
    return static_cast<Ticks>(dt / freq_) * kTicksPerSecond +
           static_cast<Ticks>((dt % freq_) * static_cast<Uint64>(kTicksPerSecond) / freq_);
  }

  void handleEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          running_ = false;
          break;
        case SDL_MOUSEBUTTONDOWN:
          // Touches arrive here too, as SDL's mouse events made from them.
          if (e.button.button == SDL_BUTTON_LEFT) {
            int w = 0, h = 0, ow = 0, oh = 0;
            SDL_GetWindowSize(window_, &w, &h);
            SDL_GetRendererOutputSize(SDL_GetRenderer(window_), &ow, &oh);
            int px = w > 0 ? e.button.x * ow / w : e.button.x;
            int py = h > 0 ? e.button.y * oh / h : e.button.y;
            if (auto p = renderer_.toLogical(px, py)) taps_.push_back(*p);
          }
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            renderer_.resized();
            world_.markDirty();
          }
          break;
        default:
          break;
      }
    }
  }

  // Catch up on the frames the clock says are due, at most a few: after a
  // stall the game resumes where it was instead of fast-forwarding.
  void runDueFrames() {
    Ticks due = elapsedTicks() - lag_;
    int steps = 0;
    while (frameEndTime(world_.frame() + 1) <= due) {
      if (steps == 5) {
        lag_ += due - frameEndTime(world_.frame());
        break;
      }
      world_.step(taps_);
      taps_.clear();
      ++framesRun_;
      ++steps;
      if (options_.shotAfterFrames && framesRun_ == options_.shotAfterFrames) {
        renderer_.draw(world_);
        renderer_.savePng(options_.shotFile);
      }
      if (options_.quitAfterFrames && framesRun_ >= options_.quitAfterFrames) running_ = false;
    }
  }

  void drawIfChanged() {
    if (!world_.takeDirty()) return;
    renderer_.draw(world_);
    SDL_RenderPresent(SDL_GetRenderer(window_));
    if (!firstDrawLogged_) {
      firstDrawLogged_ = true;
      log_.line("first frame drawn after " + std::to_string(elapsedTicks() / 1000) + " ms");
    }
  }

  void sleepUntilNextFrame() const {
    Ticks next = frameEndTime(world_.frame() + 1);
    Ticks now = elapsedTicks() - lag_;
    if (next > now) SDL_Delay(static_cast<Uint32>(std::max<Ticks>(1, (next - now) / 1000)));
  }
};

}  // namespace

int runWindow(World& world, Log& log, const WindowOptions& options) {
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    log.line(std::string("cannot open a window: ") + SDL_GetError());
    return 1;
  }
  auto renderer = makeWindowRenderer(window, log);
  if (!renderer) {
    SDL_DestroyWindow(window);
    return 1;
  }
  WindowLoop(world, log, options, window, *renderer).run();
  renderer.reset();
  SDL_DestroyWindow(window);
  return 0;
}

}  // namespace er
