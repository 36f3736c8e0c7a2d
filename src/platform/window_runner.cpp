#include "platform/window_runner.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/log.hpp"
#include "platform/press.hpp"
#include "platform/process_clock.hpp"
#include "platform/renderer.hpp"
#include "platform/world.hpp"

namespace er {

int runWindow(World& world, Log& log, const WindowOptions& options) {
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    log.line(std::string("cannot open a window: ") + SDL_GetError());
    return 1;
  }
  WindowDrawing how;
  how.driver = options.driver;
  how.pictures = options.pictures;
  how.first = &world;
  how.keepFrames = options.shotAfterFrames > 0;
  auto renderer = makeWindowRenderer(window, log, how);
  if (!renderer) {
    SDL_DestroyWindow(window);
    return 1;
  }

  const Uint64 freq = SDL_GetPerformanceFrequency();
  const Uint64 start = SDL_GetPerformanceCounter();
  auto elapsedTicks = [&] {
    Uint64 dt = SDL_GetPerformanceCounter() - start;
    return static_cast<Ticks>(dt / freq) * kTicksPerSecond +
           static_cast<Ticks>((dt % freq) * static_cast<Uint64>(kTicksPerSecond) / freq);
  };
  Ticks lag = 0;  // real time the game skipped after stalls
  std::int64_t framesRun = 0;
  bool running = true;
  bool firstDrawLogged = false;
  std::vector<Vec2> taps;
  std::string scene;
  std::uint64_t expectedSeen = ~std::uint64_t{0};
  // A window point to logical units (none on the letterbox bars).
  auto logicalAt = [&](int x, int y) {
    int w = 0, h = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetRendererOutputSize(SDL_GetRenderer(window), &ow, &oh);
    return renderer->toLogical(w > 0 ? x * ow / w : x, h > 0 ? y * oh / h : y);
  };
  while (running) {
    const Uint64 passStart = SDL_GetPerformanceCounter();
    Uint64 presentStart = 0, presentEnd = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          running = false;
          break;
        // Touches arrive as SDL's mouse events made from them too.
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT) pressDown(world, logicalAt(e.button.x, e.button.y));
          break;
        case SDL_MOUSEMOTION:
          if (world.pressed()) pressMove(world, logicalAt(e.motion.x, e.motion.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT)
            if (auto tap = pressUp(world, logicalAt(e.button.x, e.button.y))) taps.push_back(*tap);
          break;
        case SDL_KEYDOWN:
          // Esc, Backspace (and a phone's back key) tap the back control.
          if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                                e.key.keysym.sym == SDLK_AC_BACK))
            if (auto tap = world.backKeyPoint()) taps.push_back(*tap);
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            renderer->resized();
            world.markDirty();
          }
          break;
        default:
          break;
      }
    }
    // Catch up on the frames the clock says are due, at most a few: after a
    // stall the game resumes where it was instead of fast-forwarding.
    Ticks due = elapsedTicks() - lag;
    int steps = 0;
    while (frameEndTime(world.frame() + 1) <= due) {
      if (steps == 5) {
        lag += due - frameEndTime(world.frame());
        break;
      }
      world.step(taps);
      taps.clear();
      ++framesRun;
      ++steps;
      if (options.shotAfterFrames && framesRun == options.shotAfterFrames) {
        renderer->draw(world);
        renderer->savePng(options.shotFile);
      }
      if (options.quitAfterFrames && framesRun >= options.quitAfterFrames) running = false;
    }
    if (world.sceneName() != scene) {
      scene = world.sceneName();
      log.line("scene " + scene);
    }
    if (world.expectedVersion() != expectedSeen) {
      expectedSeen = world.expectedVersion();
      renderer->prepare(world.expectedPictures());
    }
    const bool drawing = world.takeDirty();
    if (!drawing) renderer->idle();
    if (drawing) {
      renderer->draw(world);
      presentStart = SDL_GetPerformanceCounter();
      SDL_RenderPresent(SDL_GetRenderer(window));
      presentEnd = SDL_GetPerformanceCounter();
      if (!firstDrawLogged) {
        firstDrawLogged = true;
        log.line("first frame drawn after " + std::to_string(std::lround(millisecondsSinceProcessStart())) +
                 " ms from process start");
        if (options.afterFirstFrame) options.afterFirstFrame();
      }
    }
    if (options.afterPass) {
      WindowOptions::Pass pass;
      pass.workMs = static_cast<double>(SDL_GetPerformanceCounter() - passStart) * 1000.0 / static_cast<double>(freq);
      pass.presentMs = static_cast<double>(presentEnd - presentStart) * 1000.0 / static_cast<double>(freq);
      pass.drew = drawing;
      pass.framesRun = static_cast<long>(framesRun);
      options.afterPass(world, *renderer, pass);
    }
    Ticks next = frameEndTime(world.frame() + 1);
    Ticks now = elapsedTicks() - lag;
    if (next > now) SDL_Delay(static_cast<Uint32>(std::max<Ticks>(1, (next - now) / 1000)));
  }
  renderer.reset();
  SDL_DestroyWindow(window);
  return 0;
}

}  // namespace er
