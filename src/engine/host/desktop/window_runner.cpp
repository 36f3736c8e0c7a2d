#include "host/window_runner.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "base/frame_pacer.hpp"
#include "base/log.hpp"
#include "content/settings.hpp"
#include "core/animation.hpp"
#include "core/press.hpp"
#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "host/process_clock.hpp"
#include "host/quit_signals.hpp"
#include "render/renderer.hpp"

namespace er {

namespace {

// One run in an open window: presses and keys become taps, fixed frames run
// as the clock allows, the pictures the game expects next are prepared, and
// the frame is drawn only when something visible changed.
class WindowLoop {
 public:
  WindowLoop(World& world, Log& log, const WindowOptions& options, SDL_Window* window, Renderer& renderer)
      : world_(world), log_(log), options_(options), window_(window), renderer_(renderer) {}

  int run() {
    while (running_ && quitSignal() == 0) {
      const Uint64 passStart = SDL_GetPerformanceCounter();
      handleEvents();
      const Uint64 stepStart = SDL_GetPerformanceCounter();
      runDueFrames();
      const double stepMs = msSince(stepStart);
      if (world_.sceneName() != scene_) {
        scene_ = world_.sceneName();
        log_.line("scene " + scene_);
      }
      const double presentMs = drawIfChanged();
      // After drawing: the frame's own pictures are in use (the first
      // frame's may still be in the making), the next ones are planned.
      prepareExpected();
      if (options_.afterPass) {
        WindowOptions::Pass pass;
        pass.workMs = msSince(passStart);
        pass.presentMs = presentMs;
        pass.drawMs = drawMs_;
        pass.stepMs = stepMs;
        pass.drew = presentMs >= 0;
        pass.framesRun = static_cast<long>(framesRun_);
        if (!pass.drew) pass.presentMs = 0;
        options_.afterPass(world_, renderer_, pass);
      }
      waitUntilNextFrame();
    }
    return status_;
  }

 private:
  World& world_;
  Log& log_;
  const WindowOptions& options_;
  SDL_Window* window_;
  Renderer& renderer_;

  const Uint64 freq_ = SDL_GetPerformanceFrequency();
  const Uint64 start_ = SDL_GetPerformanceCounter();
  FramePacer pacer_;
  std::int64_t framesRun_ = 0;
  bool running_ = true;
  int status_ = 0;
  bool firstDrawLogged_ = false;
  std::vector<Vec2> taps_;
  std::string scene_;
  std::uint64_t expectedSeen_ = ~std::uint64_t{0};
  double drawMs_ = 0;         // drawing the frame of this pass
  Uint64 deferredSince_ = 0;  // a frame waits for its pictures since then
  // Passes in a row that drew and prepared nothing; an idle sleep is on.
  int quietPasses_ = 0;
  bool sleptIdle_ = false;
  static constexpr int kQuietPasses = 30, kIdleFrames = 15;
  static constexpr double kMaxDeferMs = 500;
  static constexpr Ticks kDeferredRetry = 2000;  // 2 ms

  Ticks elapsedTicks() const {
    Uint64 dt = SDL_GetPerformanceCounter() - start_;
    return static_cast<Ticks>(dt / freq_) * kTicksPerSecond +
           static_cast<Ticks>((dt % freq_) * static_cast<Uint64>(kTicksPerSecond) / freq_);
  }
  double msSince(Uint64 t) const {
    return static_cast<double>(SDL_GetPerformanceCounter() - t) * 1000.0 / static_cast<double>(freq_);
  }

  // A window point to logical units (none on the letterbox bars).
  std::optional<Vec2> logicalAt(int x, int y) const {
    int w = 0, h = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetRendererOutputSize(SDL_GetRenderer(window_), &ow, &oh);
    return renderer_.toLogical(w > 0 ? x * ow / w : x, h > 0 ? y * oh / h : y);
  }

  void handleEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      quietPasses_ = 0;
      switch (e.type) {
        case SDL_QUIT:
          running_ = false;
          break;
        // Touches arrive as SDL's mouse events made from them too.
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT) pressDown(world_, logicalAt(e.button.x, e.button.y));
          break;
        case SDL_MOUSEMOTION:
          if (world_.pressed()) pressMove(world_, logicalAt(e.motion.x, e.motion.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT)
            if (auto tap = pressUp(world_, logicalAt(e.button.x, e.button.y))) taps_.push_back(*tap);
          break;
        case SDL_KEYDOWN:
          // Esc, Backspace (and a phone's back key) tap the back control.
          if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                                e.key.keysym.sym == SDLK_AC_BACK))
            if (auto tap = world_.backKeyPoint()) taps_.push_back(*tap);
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

  // The frames the clock says are due; after a stall, only a few.
  void runDueFrames() {
    int due = pacer_.due(world_.frame(), elapsedTicks(), sleptIdle_ ? kIdleFrames + 1 : FramePacer::kMaxCatchUp);
    sleptIdle_ = false;
    // A tap is handled at once: its frame runs now rather than when the
    // clock reaches its end, so the game runs at most one frame ahead of
    // the clock and never drifts.
    if (due == 0 && !taps_.empty() && frameEndTime(world_.frame()) <= pacer_.gameTime(elapsedTicks())) due = 1;
    for (; due > 0; --due) {
      world_.step(taps_);
      taps_.clear();
      ++framesRun_;
      if (options_.shotAfterFrames && framesRun_ == options_.shotAfterFrames) {
        renderer_.draw(world_);
        renderer_.savePng(options_.shotFile);
      }
      if (options_.quitAfterFrames && framesRun_ >= options_.quitAfterFrames) running_ = false;
    }
  }

  // The views one tap away get their pictures made before they are asked
  // for, then the other pictures the game expects, then those the scene's
  // animations may draw on what is shown or expected (their frames and the
  // pictures they draw over their objects).
  void prepareExpected() {
    if (world_.expectedVersion() == expectedSeen_) return;
    expectedSeen_ = world_.expectedVersion();
    const std::vector<const SceneObject*>& objects = world_.expectedPictures();
    std::vector<World::ExpectedSprite> sprites = world_.expectedSprites();
    auto expected = [&](const SceneObject* o) {
      if (o->activeInHierarchy()) return true;
      for (; o; o = o->parent())
        if (std::find(objects.begin(), objects.end(), o) != objects.end()) return true;
      return false;
    };
    for (const AnimationDef& a : world_.animations().defs()) {
      if (!a.object || !expected(a.object)) continue;
      for (const Sprite* f : a.frames) sprites.push_back({a.object, f});
      if (a.overSprite) sprites.push_back({a.object, a.overSprite});
    }
    renderer_.prepare(objects, sprites);
  }

  // Returns how long presenting took, or -1 when nothing was drawn or the
  // frame showed nothing new (the pass then does a piece of the preparing
  // instead).
  double drawIfChanged() {
    drawMs_ = 0;
    if (!world_.takeDirty()) {
      if (renderer_.idle() || renderer_.pictureStats().queued > 0)
        quietPasses_ = 0;
      else
        ++quietPasses_;
      deferredSince_ = 0;
      return -1;
    }
    quietPasses_ = 0;
    // A picture of the new frame still being made: the last frame stays on
    // screen a little longer instead of the loop stalling while it is made
    // (a picture that is never ready is drawn at once after a while). The
    // first frame has none before it: it waits for its pictures.
    if (firstDrawLogged_ && !renderer_.readyToDraw(world_)) {
      if (!deferredSince_) deferredSince_ = SDL_GetPerformanceCounter();
      if (msSince(deferredSince_) < kMaxDeferMs) {
        world_.markDirty();
        return -1;
      }
    }
    deferredSince_ = 0;
    const Uint64 drawStart = SDL_GetPerformanceCounter();
    renderer_.draw(world_);
    drawMs_ = msSince(drawStart);
    const Uint64 presentStart = SDL_GetPerformanceCounter();
    // A frame drawn as the last one was shows nothing new: not presented.
    const bool shown = renderer_.present() || !firstDrawLogged_;
    const double presentMs = shown ? msSince(presentStart) : -1;
    if (!firstDrawLogged_) {
      firstDrawLogged_ = true;
      log_.line("first frame drawn after " + std::to_string(std::lround(millisecondsSinceProcessStart())) +
                " ms from process start (" + processStartPrecision() + ")");
      if (options_.afterFirstFrame) options_.afterFirstFrame();
      if (options_.checkAfterFirstFrame && !options_.checkAfterFirstFrame()) {
        running_ = false;
        status_ = 2;
      }
    }
    return presentMs;
  }

  // Waits for an event until the next frame is due, so that a press or a
  // tap is handled the moment it arrives. On a still screen (nothing drawn
  // nor prepared for half a second, nothing pressed) it sleeps longer: until
  // an event, the next scheduled call or kIdleFrames frames, whose frames
  // then run together.
  void waitUntilNextFrame() {
    Ticks next = frameEndTime(world_.frame() + 1);
    const Ticks now = pacer_.gameTime(elapsedTicks());
    if (quietPasses_ >= kQuietPasses && taps_.empty() && !world_.pressed()) {
      Ticks until = frameEndTime(world_.frame() + kIdleFrames);
      if (auto call = world_.nextCallDue()) until = std::min(until, std::max(*call, next));
      if (until > next) sleptIdle_ = true;
      next = until;
    }
    // A frame waiting for its pictures is tried again soon, not a frame later.
    if (deferredSince_) next = std::min(next, now + kDeferredRetry);
    if (next <= now) return;
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max<Ticks>(1, (next - now + 999) / 1000)));
  }
};

}  // namespace

WindowOptions windowOptionsFrom(const Settings& settings, std::vector<std::string>& problems) {
  WindowOptions wo;
  wo.title = settings.text("app.title", "Escape");
  // Megabytes, checked before they become bytes; 0 (or none): a budget of
  // full screens of the window, worked out by the renderer.
  wo.pictures.budgetBytes = 0;
  if (settings.number("render.picture_budget_mb", 0) != 0) {
    const double budgetMb = settings.numberWithin("render.picture_budget_mb", 0, 8, 16384, true, problems);
    wo.pictures.budgetBytes = static_cast<std::size_t>(budgetMb) << 20;
  }
  wo.pictures.threads = static_cast<int>(settings.numberWithin("render.picture_threads", 2, 0, 8, true, problems));
  wo.driver = windowDriverNamed(settings.oneOf("render.driver", "auto", {"auto", "accelerated", "software"}, problems));
  return wo;
}

WindowOptions windowOptionsFrom(const Settings& settings) {
  std::vector<std::string> problems;  // reported where the game starts (its settings check)
  return windowOptionsFrom(settings, problems);
}

int runWindow(World& world, Log& log, const WindowOptions& options) {
#if defined(__GLIBC__)
  // The picture threads make large pictures and free them soon after. Two
  // heaps at most for all threads (not one each that keeps its peak), and
  // pictures of more than 256 KB in memory of their own, handed back to the
  // system when freed (a fixed threshold: glibc would otherwise raise it
  // after the first large free and keep later pictures in the heap).
  mallopt(M_ARENA_MAX, 2);
  mallopt(M_MMAP_THRESHOLD, 256 << 10);
#endif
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
  const int status = WindowLoop(world, log, options, window, *renderer).run();
  renderer.reset();
  SDL_DestroyWindow(window);
  return status;
}

}  // namespace er
