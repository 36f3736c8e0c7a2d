#include "host/web_host.hpp"

#include <SDL.h>
#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/deferred_audio.hpp"
#include "base/frame_pacer.hpp"
#include "base/log.hpp"
#include "render/renderer.hpp"
#include "base/ticks.hpp"
#include "core/world.hpp"

namespace er {
namespace {

// The page's side (page/shell.html, page/save.js): the first drawn frame
// hides the loading bar; after frames that ran, the save folder is persisted
// if the store wrote it.
EM_JS(void, er_page_first_frame, (), { if (Module.erFirstFrame) Module.erFirstFrame(); });
EM_JS(void, er_page_frames_ran, (), { if (Module.erSave) Module.erSave.frame(); });

struct WebHost {
  WebHost(World& w, Log& l, DeferredAudio& a) : world(w), log(l), audio(a) {}
  World& world;
  Log& log;
  DeferredAudio& audio;
  SDL_Window* window = nullptr;
  std::unique_ptr<Renderer> renderer;
  double startMs = 0;
  FramePacer pacer;
  bool firstDrawn = false;
  long framesDrawn = 0;
  // While the picture changes the loop follows the display's animation
  // frames; once it has been still for a while it runs on a plain timer, which
  // costs the browser far less (no compositor frames). Game time is the same
  // either way: each callback runs the frames that are due.
  bool onTimer = false;
  Ticks activeAt = 0;  // the last draw or tap
  std::string scene;
  std::vector<Vec2> taps;

  Ticks elapsed() const { return static_cast<Ticks>((emscripten_get_now() - startMs) * 1000.0); }

  void tapAt(int x, int y) {
    // Window coordinates are CSS pixels; the canvas has device pixels.
    int w = 0, h = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetRendererOutputSize(SDL_GetRenderer(window), &ow, &oh);
    int px = w > 0 ? x * ow / w : x;
    int py = h > 0 ? y * oh / h : y;
    if (auto p = renderer->toLogical(px, py)) taps.push_back(*p);
  }

  // Hands the page's events to the game; true when the player tapped.
  bool events() {
    bool tapped = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
          // Touches arrive here too, as SDL's mouse events made from them.
          if (e.button.button == SDL_BUTTON_LEFT) {
            audio.open();  // the page has been touched: sound may start now
            tapAt(e.button.x, e.button.y);
            tapped = true;
          }
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED ||
              e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            renderer->resized();
            world.markDirty();
          }
          break;
        default:
          break;
      }
    }
    return tapped;
  }

  void frame() {
    const bool tapped = events();
    // A hidden tab gets no animation frames: the pacer then skips the time.
    const int due = pacer.due(world.frame(), elapsed());
    for (int i = 0; i < due; ++i) {
      world.step(taps);
      taps.clear();
    }
    if (due > 0) er_page_frames_ran();
    if (world.sceneName() != scene) {
      scene = world.sceneName();
      log.line("scene " + scene);
    }
    bool active = tapped;
    if (world.takeDirty()) {
      active = true;
      renderer->draw(world);
      SDL_RenderPresent(SDL_GetRenderer(window));
      ++framesDrawn;
      if (!firstDrawn) {
        firstDrawn = true;
        log.line("first frame drawn after " + std::to_string(elapsed() / 1000) + " ms");
        er_page_first_frame();
      }
    }
    pace(active);
  }

  void pace(bool active) {
    Ticks now = elapsed();
    if (active) activeAt = now;
    if (active && onTimer) {
      emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
      onTimer = false;
    } else if (!onTimer && now - activeAt > kStillAfter) {
      emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, kStillIntervalMs);
      onTimer = true;
    }
  }
  // Still for half a second: a timer every 50 ms (three frames a call). A
  // tap on a still screen waits at most that long; the animation frames are
  // back for the answer to it.
  static constexpr Ticks kStillAfter = kTicksPerSecond / 2;
  static constexpr int kStillIntervalMs = 50;
};

void runFrame(void* host) { static_cast<WebHost*>(host)->frame(); }

WebHost* theHost = nullptr;

}  // namespace

WebHostStats webHostStats() {
  return theHost ? WebHostStats{theHost->framesDrawn, theHost->onTimer} : WebHostStats{};
}

void startWebHost(World& world, Log& log, DeferredAudio& audio, const WebHostOptions& options) {
  // Owned by the page from here on: the main loop outlives main().
  auto* host = new WebHost(world, log, audio);
  theHost = host;
  // The canvas fills the page (its size comes from the page's style); the
  // window follows it, at the device's pixel ratio.
  host->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 450, 900,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!host->window) {
    log.line(std::string("cannot open the canvas: ") + SDL_GetError());
    return;
  }
  host->renderer = makeWindowRenderer(host->window, log);
  if (!host->renderer) return;
  host->renderer->resized();
  world.markDirty();
  host->startMs = emscripten_get_now();
  emscripten_set_main_loop_arg(runFrame, host, 0, 0);
}

}  // namespace er
