/*
 * Opens the game window and runs the main loop until the window is closed or the frame limit is
 * reached. Each pass collects taps from SDL events, steps the world for the frames due by the
 * clock, redraws only if something changed, then sleeps until the next frame. Returns 1 if the
 * window or its renderer cannot be made, otherwise 0.
 */
#include "platform/window_runner.hpp"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/frame_pacer.hpp"
#include "platform/log.hpp"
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
  auto renderer = makeWindowRenderer(window, log);
  if (!renderer) {
    SDL_DestroyWindow(window);
    return 1;
  }

  const Uint64 freq = SDL_GetPerformanceFrequency();
  const Uint64 start = SDL_GetPerformanceCounter();
  // Whole seconds and the remainder are converted apart, so the multiplication stays small however
  // long the game runs. At freq 10,000,000, a dt of 25,000,000 gives 2 seconds plus half of
  // kTicksPerSecond.
  auto elapsedTicks = [&] {
    Uint64 dt = SDL_GetPerformanceCounter() - start;
    return static_cast<Ticks>(dt / freq) * kTicksPerSecond +
           static_cast<Ticks>((dt % freq) * static_cast<Uint64>(kTicksPerSecond) / freq);
  };
  FramePacer pacer;
  std::int64_t framesRun = 0;
  bool running = true;
  bool firstDrawLogged = false;
  std::vector<Vec2> taps;
  std::string scene;
  while (running) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          running = false;
          break;
        case SDL_MOUSEBUTTONDOWN:
          // Touches arrive here too, as SDL's mouse events made from them.
          if (e.button.button == SDL_BUTTON_LEFT) {
            // Mouse positions are in window units but toLogical gets output pixels, which differ
            // on high-density displays: x = 100 in an 800-wide window with 1600 pixels becomes
            // 200.
            int w = 0, h = 0, ow = 0, oh = 0;
            SDL_GetWindowSize(window, &w, &h);
            SDL_GetRendererOutputSize(SDL_GetRenderer(window), &ow, &oh);
            int px = w > 0 ? e.button.x * ow / w : e.button.x;
            int py = h > 0 ? e.button.y * oh / h : e.button.y;
            if (auto p = renderer->toLogical(px, py)) taps.push_back(*p);
          }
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
    // The frames the clock says are due; after a stall, only a few.
    for (int due = pacer.due(world.frame(), elapsedTicks()); due > 0; --due) {
      world.step(taps);
      // Only the first due frame sees the taps; when none is due, they wait for a later pass.
      taps.clear();
      ++framesRun;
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
    if (world.takeDirty()) {
      renderer->draw(world);
      SDL_RenderPresent(SDL_GetRenderer(window));
      if (!firstDrawLogged) {
        firstDrawLogged = true;
        log.line("first frame drawn after " + std::to_string(elapsedTicks() / 1000) + " ms");
      }
    }
    Ticks next = frameEndTime(world.frame() + 1);
    Ticks now = pacer.gameTime(elapsedTicks());
    // At least 1 ms, since a gap under 1000 ticks would round to 0 and spin the loop.
    if (next > now) SDL_Delay(static_cast<Uint32>(std::max<Ticks>(1, (next - now) / 1000)));
  }
  // The renderer must go while its window still exists.
  renderer.reset();
  SDL_DestroyWindow(window);
  return 0;
}

}  // namespace er
