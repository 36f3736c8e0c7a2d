// A console playthrough replayed as real clicks in a window, at a fast
// player's pace: every `tap NAME` of the script becomes a press and a release
// at the object's middle, pushed into the event queue by a timer thread (so
// that it arrives while the loop waits, as a real click does), at least
// --gap seconds after the last; `wait S` and `frames N` hold the next tap back
// by that much game time; `expect` lines and comments are skipped. The game
// runs as the binary runs it: the advert network in real time, the save
// notice layer, the window loop with its picture threads.
//
// Afterwards the same script is run headless through the console, and the
// two runs' save data are compared (the replay must reach the same save).
//
// Prints: taps followed by a pass over 16.7 ms (until the next tap), the
// longest pass, tap to present (from the click's arrival to the end of the
// present that showed it), peak memory, and the presents: each with the
// drawing of its frame (SDL's software renderer draws what was queued when
// the frame is presented, or earlier when the game blends a fade into the
// pixels itself), against one full-frame copy and present.
//
// Usage (on a display at least as large as the window):
//   tap_replay_bench [--script FILE] [--window 1080x2160] [--gap 0.08]
//                    [--threads N] [--budget-mb N] [--driver auto|accelerated|software]
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "adsim/ad_network_local.hpp"
#include "adsim/ads_console.hpp"
#include "app/behaviours.hpp"
#include "audio/audio.hpp"
#include "base/log.hpp"
#include "console/console.hpp"
#include "content/assets.hpp"
#include "content/scene_loader.hpp"
#include "content/settings.hpp"
#include "core/browser.hpp"
#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "host/window_runner.hpp"
#include "model/move_manager.hpp"
#include "render/renderer.hpp"
#include "save/pref_store.hpp"
#include "shell/save_notice.hpp"
#include "support/game_world.hpp"
#include "wired_game.hpp"

namespace er::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameMs = 1000.0 / 60;

struct Options {
  std::filesystem::path script = test::gameContentDir().parent_path() / "tests" / "scripts" / "playthrough_main.txt";
  int width = 1080, height = 2160;
  double gap = 0.08;
  int threads = -1, budgetMb = -1;
  std::string driver;
  bool verbose = false;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--script")
      o.script = next();
    else if (a == "--window") {
      if (std::sscanf(next(), "%dx%d", &o.width, &o.height) != 2) return false;
    } else if (a == "--gap")
      o.gap = std::atof(next());
    else if (a == "--threads")
      o.threads = std::atoi(next());
    else if (a == "--budget-mb")
      o.budgetMb = std::atoi(next());
    else if (a == "--driver")
      o.driver = next();
    else if (a == "--verbose")
      o.verbose = true;
    else
      return false;
  }
  return o.gap > 0;
}

// What the replay does with a script line.
struct Step {
  enum class Kind { Tap, Wait } kind;
  std::string name;  // Tap
  Ticks wait = 0;    // Wait: game time
  int line = 0;
};

bool readScript(const std::filesystem::path& file, std::vector<Step>& out) {
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", file.string().c_str());
    return false;
  }
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    std::istringstream words(line);
    std::string cmd, arg;
    words >> cmd >> arg;
    if (cmd.empty() || cmd[0] == '#' || cmd == "expect") continue;
    if (cmd == "tap")
      out.push_back(Step{Step::Kind::Tap, arg, 0, n});
    else if (cmd == "wait")
      out.push_back(Step{Step::Kind::Wait, {}, secondsToTicks(std::atof(arg.c_str())), n});
    else if (cmd == "frames")
      out.push_back(Step{Step::Kind::Wait, {}, std::atol(arg.c_str()) * kTicksPerSecond / 60, n});
    else {
      std::fprintf(stderr, "%s:%d: the replay knows tap, wait, frames and expect, not %s\n", file.string().c_str(), n,
                   cmd.c_str());
      return false;
    }
  }
  return true;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
double longest(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// The taps, pushed by SDL's timer thread at the moment they are due.
struct Pending {
  std::atomic<bool> pushed{false};
  Clock::time_point at;
  int x = 0, y = 0;
};

Uint32 pushTap(Uint32, void* param) {
  auto* p = static_cast<Pending*>(param);
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = p->x;
    e.button.y = p->y;
    e.button.clicks = 1;
    if (type == SDL_MOUSEBUTTONDOWN) p->at = Clock::now();
    SDL_PushEvent(&e);
  }
  p->pushed = true;
  return 0;
}

class Replay {
 public:
  Replay(const Options& o, std::vector<Step> steps) : o_(o), steps_(std::move(steps)) {}

  void afterPass(World& world, Renderer& renderer, const WindowOptions::Pass& pass) {
    if (failed_) return;
    const bool frameRan = pass.framesRun > framesSeen_;
    framesSeen_ = pass.framesRun;
    const auto now = Clock::now();
    if (inFlight_) {
      if (!pending_.pushed) return;
      if (!handled_) {
        // Taken from the queue, and a frame has run with it since.
        if (!drained_)
          drained_ = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP) == 0;
        if (!drained_ || !frameRan) return;
        handled_ = true;
        handledFrame_ = pass.framesRun;
        if (o_.verbose) {
          const SceneObject* mm = world.find("MoveManager");
          const MoveManager* m = mm ? mm->behaviour<MoveManager>() : nullptr;
          std::fprintf(stderr, "  handled at frame %lld (frames run %ld): %s\n", static_cast<long long>(world.frame()),
                       pass.framesRun, m ? m->wallNo.c_str() : "-");
        }
        lastTap_ = pending_.at;
        tapWorst_.push_back(0);
        ++taps_;
      }
      // From the pass that took the tap on: its passes until the next tap.
      if (o_.verbose && pass.workMs > kFrameMs) tellSlow(pass);
      passes_.push_back(pass.workMs);
      tapWorst_.back() = std::max(tapWorst_.back(), pass.workMs);
      if (pass.drew) {
        presents_.push_back(pass.drawMs + pass.presentMs);
        if (!presented_) {
          presented_ = true;
          tapToPresent_.push_back(std::chrono::duration<double, std::milli>(now - pending_.at).count());
          if (o_.verbose)
            std::fprintf(stderr, "  on screen %.1f ms after tap %d (%s)\n", tapToPresent_.back(), taps_,
                         lastName_.c_str());
        }
      }
      // A tap that changed nothing on screen (a shut gate) is done after a while.
      if (!presented_ && pass.framesRun < handledFrame_ + 30) return;
      inFlight_ = false;
      due_ = world.now();
    } else if (started_) {
      if (o_.verbose && pass.workMs > kFrameMs) tellSlow(pass);
      passes_.push_back(pass.workMs);
      if (!tapWorst_.empty()) tapWorst_.back() = std::max(tapWorst_.back(), pass.workMs);
      if (pass.drew) presents_.push_back(pass.drawMs + pass.presentMs);
    }
    if (!started_) {
      started_ = true;
      due_ = world.now();
    }
    // Waits hold the next tap back in game time.
    while (next_ < steps_.size() && steps_[next_].kind == Step::Kind::Wait) due_ += steps_[next_++].wait;
    if (world.now() < due_) return;
    if (next_ == steps_.size()) {
      if (!quitAt_) quitAt_ = world.now() + kTicksPerSecond;
      if (world.now() >= quitAt_) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
      }
      return;
    }
    const Step& s = steps_[next_];
    SceneObject* target = world.find(s.name);
    if (!target || !target->activeInHierarchy()) {
      std::fprintf(stderr, "line %d: %s is %s at the replay's tap %d\n", s.line, s.name.c_str(),
                   target ? "hidden" : "missing", taps_ + 1);
      failed_ = true;
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
      return;
    }
    const Vec2 p = target->worldPosition();
    // A control that a tap cannot reach yet (behind a fade, say) is waited
    // for, as a player waits for it, up to a few seconds.
    if (world.hitTest(p) != target) {
      if (!heldSince_) heldSince_ = world.now();
      if (world.now() - heldSince_ < 3 * kTicksPerSecond) return;
      const SceneObject* hit = world.hitTest(p);
      std::fprintf(stderr, "line %d: a tap on %s reaches %s\n", s.line, s.name.c_str(),
                   hit ? hit->name().c_str() : "nothing");
      world.forEachInDrawOrder([&](SceneObject& o) {
        if (o.activeInHierarchy() && o.worldRect().contains(p))
          std::fprintf(stderr, "   under it: %s%s%s\n", o.name().c_str(), o.control() ? " (control)" : "",
                       o.image() && o.image()->blocksTaps ? " (blocks)" : "");
      });
      failed_ = true;
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
      return;
    }
    if (heldSince_) {
      heldMs_.push_back(static_cast<double>(world.now() - heldSince_) / 1000.0);
      heldSince_ = 0;
    }
    ++next_;
    lastName_ = s.name;
    if (o_.verbose) {
      const SceneObject* mm = world.find("MoveManager");
      const MoveManager* m = mm ? mm->behaviour<MoveManager>() : nullptr;
      std::fprintf(stderr, "tap %d: %s (line %d) at frame %lld on %s\n", taps_ + 1, s.name.c_str(), s.line,
                   static_cast<long long>(world.frame()), m ? m->wallNo.c_str() : "-");
    }
    const float scale =
        std::min(static_cast<float>(o_.width) / kScreenWidth, static_cast<float>(o_.height) / kScreenHeight);
    pending_.x =
        static_cast<int>((static_cast<float>(o_.width) - kScreenWidth * scale) / 2 + (p.x - kScreenRect.left) * scale);
    pending_.y =
        static_cast<int>((static_cast<float>(o_.height) - kScreenHeight * scale) / 2 + (kScreenRect.top - p.y) * scale);
    if (auto at = renderer.toLogical(pending_.x, pending_.y); !at || world.hitTest(*at) != target)
      std::fprintf(stderr, "line %d: the click for %s lands on %s\n", s.line, s.name.c_str(),
                   at && world.hitTest(*at) ? world.hitTest(*at)->name().c_str() : "nothing");
    pending_.pushed = false;
    inFlight_ = true;
    handled_ = presented_ = drained_ = false;
    // At least the gap after the last tap, and never before the loop waits again.
    const double sinceLast = taps_ ? std::chrono::duration<double>(now - lastTap_).count() : o_.gap;
    const auto delayMs = static_cast<Uint32>(std::max(1.0, (o_.gap - sinceLast) * 1000.0 + 0.5));
    SDL_AddTimer(delayMs, pushTap, &pending_);
  }

  bool failed() const { return failed_; }
  bool finished() const { return next_ == steps_.size() && !inFlight_; }
  double medianPresent() const { return median(presents_); }

  void report() const {
    const auto overTaps = std::count_if(tapWorst_.begin(), tapWorst_.end(), [](double ms) { return ms > kFrameMs; });
    const auto overPasses = std::count_if(passes_.begin(), passes_.end(), [](double ms) { return ms > kFrameMs; });
    std::printf("replayed %d taps at %dx%d, %.0f ms apart at the least\n", taps_, o_.width, o_.height, o_.gap * 1000);
    std::printf(
        "taps held back until their control could be reached (a fade over it): %zu, longest %.0f ms of game time\n",
        heldMs_.size(), longest(heldMs_));
    std::printf("goal: 0 taps followed by a pass over 16.7 ms: %ld (worst pass after a tap %.2f ms)\n",
                static_cast<long>(overTaps), longest(tapWorst_));
    std::printf("every pass (%zu): median %.2f ms, longest %.2f ms, %ld over 16.7 ms\n", passes_.size(),
                median(passes_), longest(passes_), static_cast<long>(overPasses));
    std::printf("presents (%zu, each with the drawing it flushed): median %.2f ms, longest %.2f ms\n", presents_.size(),
                median(presents_), longest(presents_));
    std::printf("goal: tap to present <= 10 ms median: median %.2f ms, longest %.2f ms\n", median(tapToPresent_),
                longest(tapToPresent_));
  }

 private:
  void tellSlow(const WindowOptions::Pass& pass) const {
    std::fprintf(stderr, "  a pass of %.1f ms (frames %.1f, draw %.1f, present %.1f) after tap %d (%s)\n", pass.workMs,
                 pass.stepMs, pass.drawMs, pass.presentMs, taps_, lastName_.c_str());
  }

  const Options o_;
  const std::vector<Step> steps_;
  std::size_t next_ = 0;
  bool started_ = false, inFlight_ = false, handled_ = false, presented_ = false, failed_ = false, drained_ = false;
  long framesSeen_ = 0, handledFrame_ = 0;
  std::string lastName_;
  Ticks due_ = 0, quitAt_ = 0, heldSince_ = 0;
  Pending pending_;
  Clock::time_point lastTap_;
  int taps_ = 0;
  std::vector<double> passes_, presents_, tapWorst_, tapToPresent_, heldMs_;
};

// The floor of a present: one full-frame copy and present in a bare window
// of the same size, drawn in software as the game draws here; the median of
// 60, in milliseconds.
double fullFrameCopyFloor(int w, int h) {
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
  if (!window) return 0;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  SDL_Texture* frame = r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h) : nullptr;
  std::vector<double> ms;
  if (frame) {
    std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xff304050u);
    SDL_UpdateTexture(frame, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
    for (int i = 0; i < 60; ++i) {
      const auto t = Clock::now();
      SDL_RenderCopy(r, frame, nullptr, nullptr);
      SDL_RenderPresent(r);
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
      SDL_Delay(5);
    }
    SDL_DestroyTexture(frame);
  }
  if (r) SDL_DestroyRenderer(r);
  SDL_DestroyWindow(window);
  return median(ms);
}

// The save data after the script run headless, as the console runs it.
std::map<std::string, int> headlessSave(const std::filesystem::path& script, int& status) {
  Game g;
  g.ads->attach(g.world, LocalAdNetwork::Timing::GameTime);
  g.world.loadNow("TitleScene");
  auto renderer = makeOffscreenRenderer(8, 16, g.log);
  Console console({g.world, g.audio, g.browser, *renderer});
  extendConsoleWithAds(console, g.ads.get());
  std::ifstream in(script);
  std::ostringstream out, err;
  status = console.run(in, out, err, true);
  if (status != 0) std::fprintf(stderr, "headless run: status %d\n%s", status, err.str().c_str());
  return g.save();
}

}  // namespace
}  // namespace er::bench

int main(int argc, char** argv) {
  using namespace er;
  bench::Options o;
  if (!bench::parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: tap_replay_bench [--script FILE] [--window WxH] [--gap S] [--threads N] "
                 "[--budget-mb N] [--driver auto|accelerated|software]\n");
    return 2;
  }
  std::vector<bench::Step> steps;
  if (!bench::readScript(o.script, steps)) return 2;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  int status = 0;
  std::map<std::string, int> replayed;
  bench::Replay replay(o, steps);
  {
    bench::Game game;
    game.ads->attach(game.world, LocalAdNetwork::Timing::RealTime);
    game.world.loadNow("TitleScene");
    WindowOptions wo = windowOptionsFrom(game.settings);
    wo.width = o.width;
    wo.height = o.height;
    wo.title = "tap replay";
    if (o.threads >= 0) wo.pictures.threads = o.threads;
    if (o.budgetMb >= 0) wo.pictures.budgetBytes = static_cast<std::size_t>(o.budgetMb) << 20;
    if (!o.driver.empty()) wo.driver = windowDriverNamed(o.driver);
    wo.afterPass = [&](World& w, Renderer& r, const WindowOptions::Pass& p) { replay.afterPass(w, r, p); };
    status = runWindow(game.world, game.log, wo);
    replayed = game.save();
  }
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  replay.report();
  std::printf("goal: peak memory <= 150 MB: %.1f MB (resident)\n", static_cast<double>(use.ru_maxrss) / 1024.0);
  if (const double floor = bench::fullFrameCopyFloor(o.width, o.height); floor > 0)
    std::printf(
        "goal: present <= 1.5x one full-frame copy and present in a bare software window (%.2f ms): "
        "median %.2f ms, %.2fx\n",
        floor, replay.medianPresent(), replay.medianPresent() / floor);
  int headlessStatus = 0;
  const auto expected = bench::headlessSave(o.script, headlessStatus);
  std::size_t differ = 0;
  for (const auto& [k, v] : expected) {
    auto it = replayed.find(k);
    if (it == replayed.end() || it->second != v) {
      if (++differ <= 10)
        std::printf("  save differs: %s = %d headless, %s replayed\n", k.c_str(), v,
                    it == replayed.end() ? "none" : std::to_string(it->second).c_str());
    }
  }
  for (const auto& [k, v] : replayed)
    if (!expected.count(k) && ++differ <= 10)
      std::printf("  save differs: %s = none headless, %d replayed\n", k.c_str(), v);
  const bool same = differ == 0 && headlessStatus == 0 && !replay.failed() && replay.finished();
  std::printf("same save as the headless run: %s (%zu keys, %zu differ)\n", same ? "yes" : "NO", expected.size(),
              differ);
  SDL_Quit();
  return status != 0 ? status : same ? 0 : 1;
}
