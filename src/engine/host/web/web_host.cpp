#include "host/web_host.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/deferred_audio.hpp"
#include "base/frame_pacer.hpp"
#include "base/log.hpp"
#include "base/ticks.hpp"
#include "core/world.hpp"
#include "render/renderer.hpp"
#include "save/pref_store.hpp"

namespace er {
namespace {

// The page's side (page/shell.html, page/save.js): the first drawn frame
// hides the loading bar; after frames that ran, the save folder is persisted
// if the store wrote it.
EM_JS(void, er_page_first_frame, (), {
  if (Module.erFirstFrame) Module.erFirstFrame();
});
EM_JS(void, er_page_frames_ran, (), {
  if (Module.erSave) Module.erSave.frame();
});
// How writing the save folder to IndexedDB goes (page/save.js): 0 well (or
// not tried yet), 1 it cannot be opened, 2 it is full.
EM_JS(int, er_page_save_state, (), { return Module.erSave ? Module.erSave.status() : 0; });
// No sound effect is playing: the mixer's processing may rest (page/music.js).
EM_JS(void, er_page_effects_idle, (), {
  if (Module.erMusic) Module.erMusic.effectsIdle();
});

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
  long loopCalls = 0;
  // While the page is hidden the main loop stands still and game time with
  // it: the time hidden is left out of the clock the frames are paced by.
  bool hidden = false;
  double hiddenAt = 0;
  double hiddenMs = 0;
  int saveState = 0;  // er_page_save_state's last answer

  Ticks elapsed() const { return static_cast<Ticks>((emscripten_get_now() - startMs - hiddenMs) * 1000.0); }

  void setVisible(bool visible) {
    if (visible == !hidden) return;
    if (!visible) {
      hidden = true;
      hiddenAt = emscripten_get_now();
      emscripten_pause_main_loop();
      log.line("page hidden: paused at frame " + std::to_string(world.frame()));
    } else {
      hidden = false;
      hiddenMs += emscripten_get_now() - hiddenAt;
      world.markDirty();
      activeAt = elapsed();
      log.line("page shown: resumed at frame " + std::to_string(world.frame()));
      emscripten_resume_main_loop();
    }
  }

  // The browser's Back, as the back control: a tap on it when one can be
  // tapped now (false on the title, where Back leaves the page).
  bool back() {
    auto point = world.backKeyPoint();
    if (!point) return false;
    taps.push_back(*point);
    return true;
  }

  // The page's word on IndexedDB becomes the save's notices, as the
  // desktop's disk does.
  void followSave() {
    const int s = er_page_save_state();
    if (s == saveState) return;
    PrefStore& prefs = world.services().prefs;
    if (s == 1)
      prefs.raiseNotice(SaveNotice::StoppedUnavailable);
    else if (s == 2)
      prefs.raiseNotice(SaveNotice::StoppedDiskFull);
    else
      prefs.raiseNotice(SaveNotice::Resumed);
    saveState = s;
  }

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
        case SDL_KEYDOWN:
          // Esc and Backspace act as the back control, as on the desktop.
          if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                                e.key.keysym.sym == SDLK_AC_BACK)) {
            audio.open();
            if (auto tap = world.backKeyPoint()) taps.push_back(*tap);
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
    ++loopCalls;
    const bool tapped = events();
    // A hidden tab gets no animation frames: the pacer then skips the time.
    const int due = pacer.due(world.frame(), elapsed());
    for (int i = 0; i < due; ++i) {
      world.step(taps);
      taps.clear();
    }
    if (due > 0) {
      er_page_frames_ran();
      followSave();
      if (Mix_Playing(-1) == 0) er_page_effects_idle();
    }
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
  if (!theHost) return WebHostStats{};
  return WebHostStats{theHost->framesDrawn, theHost->onTimer, theHost->loopCalls, theHost->hidden};
}

}  // namespace er

// The page's calls into the host (page/shell.html).
extern "C" {
// The page was hidden (0) or shown again (1).
EMSCRIPTEN_KEEPALIVE void er_page_visible(int visible) {
  if (er::theHost) er::theHost->setVisible(visible != 0);
}
// The browser's Back: 1 when it tapped the game's back control, 0 when there
// is none to tap (the page may then be left).
EMSCRIPTEN_KEEPALIVE int er_page_back() { return er::theHost && er::theHost->back() ? 1 : 0; }
}

namespace er {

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
