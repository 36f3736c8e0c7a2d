// The house walked by taps in a real window at phone size: 50 view changes
// at a player's pace, through the real window loop (press and release pushed
// as mouse events, pictures prepared ahead of need, drawing, presenting).
// Prints how long the pass that showed each new view took, the longest pass
// of the whole walk, the time from a tap to its view on screen, and the
// process's peak memory.
//
// Until the house is drawn, each house view shows a stand-in SVG of a drawn
// view's weight (a different one per view); --shipped-art walks the
// pictures as they are.
//
// Usage (on a display at least as large as the window, e.g. xvfb-run -s
// "-screen 0 1200x2300x24"):
//   view_walk_bench [--window 1080x2160] [--views 50] [--pace 1.0]
//                   [--threads 2] [--budget-mb 96] [--driver auto|accelerated|software]
//                   [--shipped-art]
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/scene_object.hpp"
#include "host/window_runner.hpp"
#include "model/move_manager.hpp"
#include "render/renderer.hpp"
#include "stand_in_art.hpp"
#include "support/game_world.hpp"
#include "support/temp_folder.hpp"

namespace er::bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  int width = 1080, height = 2160, views = 50;
  double pace = 1.0;
  int threads = 2, budgetMb = 96;
  bool shippedArt = false;
  std::string driver = "auto";
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--window") {
      if (std::sscanf(next(), "%dx%d", &o.width, &o.height) != 2) return false;
    } else if (a == "--views") {
      o.views = std::atoi(next());
    } else if (a == "--pace") {
      o.pace = std::atof(next());
    } else if (a == "--threads") {
      o.threads = std::atoi(next());
    } else if (a == "--budget-mb") {
      o.budgetMb = std::atoi(next());
    } else if (a == "--driver") {
      o.driver = next();
    } else if (a == "--shipped-art") {
      o.shippedArt = true;
    } else {
      return false;
    }
  }
  return o.views > 0 && o.pace > 0;
}

class Game : public test::ShippedGame {
 public:
  Log& log() { return log_; }
  AssetLibrary& assets() { return assets_; }
};

// The house's view objects, as its scene file lists them.
std::vector<std::string> houseViews() {
  std::ifstream in(test::gameContentDir() / "scenes" / "GameScene" / "11_views_house.json");
  const auto data = nlohmann::json::parse(in, nullptr, true, true);
  std::vector<std::string> out;
  for (const auto& o : data["objects"])
    if (o.contains("name") && o["name"].get<std::string>().rfind("View_", 0) == 0) out.push_back(o["name"]);
  return out;
}

double longestOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Walks the house: at each view tries its controls one after another (each
// once), then goes back; keeps to the house.
class Walker {
 public:
  Walker(const Options& o, std::set<std::string> house) : o_(o), house_(std::move(house)) {}

  void afterPass(World& world, Renderer&, const WindowOptions::Pass& pass) {
    const auto now = Clock::now();
    MoveManager& moves = *world.find("MoveManager")->behaviour<MoveManager>();
    if (started_) {
      passes_.push_back(pass.workMs);
      passesBeforePresent_.push_back(pass.workMs - pass.presentMs);
    }
    if (pending_) {
      if (moves.wallNo != view_ && pass.drew) {
        shownPass_.push_back(pass.workMs);
        shownBeforePresent_.push_back(pass.workMs - pass.presentMs);
        latency_.push_back(std::chrono::duration<double, std::milli>(now - tapped_).count());
        view_ = moves.wallNo;
        pending_ = false;
        nextTap_ = pass.framesRun + static_cast<long>(o_.pace * 60);
        if (static_cast<int>(shownPass_.size()) == o_.views) {
          SDL_Event quit{};
          quit.type = SDL_QUIT;
          SDL_PushEvent(&quit);
        }
      } else if (pass.framesRun > tapFrame_ + 90) {
        pending_ = false;  // that control changed nothing: try the next
        nextTap_ = pass.framesRun;
      }
      return;
    }
    if (!started_) {
      // A second to settle: the first view and its neighbours are prepared.
      if (pass.framesRun < 60) return;
      started_ = true;
      view_ = moves.wallNo;
      nextTap_ = pass.framesRun;
    }
    if (pass.framesRun < nextTap_) return;
    if (const SceneObject* c = choose(world, moves.wallNo)) {
      tap(world, c->worldPosition());
      pending_ = true;
      tapped_ = Clock::now();
      tapFrame_ = pass.framesRun;
    }
  }

  void report() const {
    const double longest = passes_.empty() ? 0 : *std::max_element(passes_.begin(), passes_.end());
    const double longestShown = shownPass_.empty() ? 0 : *std::max_element(shownPass_.begin(), shownPass_.end());
    const auto over = std::count_if(passes_.begin(), passes_.end(), [](double ms) { return ms > 1000.0 / 60; });
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    std::printf("walked %zu views at %dx%d, a tap every %.2f s, %d picture threads, budget %d MB, driver %s\n",
                shownPass_.size(), o_.width, o_.height, o_.pace, o_.threads, o_.budgetMb, o_.driver.c_str());
    std::printf("pass that showed the new view: median %.2f ms, longest %.2f ms\n", median(shownPass_), longestShown);
    std::printf("every pass of the walk (%zu): median %.2f ms, longest %.2f ms, %ld over 16.7 ms\n", passes_.size(),
                median(passes_), longest, static_cast<long>(over));
    std::printf(
        "the same without presenting (waiting for the display): shown median %.2f ms, longest %.2f ms; "
        "every pass longest %.2f ms\n",
        median(shownBeforePresent_), longestOf(shownBeforePresent_), longestOf(passesBeforePresent_));
    std::printf(
        "tap to new view presented (includes waiting for the next 1/60 s frame): median %.2f ms, longest %.2f ms\n",
        median(latency_), latency_.empty() ? 0 : *std::max_element(latency_.begin(), latency_.end()));
    std::printf("peak memory (resident): %.1f MB\n", static_cast<double>(use.ru_maxrss) / 1024.0);
  }

 private:
  const Options o_;
  const std::set<std::string> house_;
  std::map<std::string, std::set<const SceneObject*>> tried_;
  std::string view_;
  bool started_ = false, pending_ = false;
  long nextTap_ = 0, tapFrame_ = 0;
  Clock::time_point tapped_;
  std::vector<double> passes_, shownPass_, latency_, passesBeforePresent_, shownBeforePresent_;

  // The controls a tap at their middle reaches, under the view's object.
  static void controlsUnder(const World& world, const SceneObject& o, std::vector<const SceneObject*>& out) {
    if (!o.activeSelf()) return;
    if (o.control() && world.hitTest(o.worldPosition()) == &o) out.push_back(&o);
    for (const SceneObject* c : o.children()) controlsUnder(world, *c, out);
  }

  const SceneObject* choose(const World& world, const std::string& view) {
    const SceneObject* back = nullptr;
    for (const char* name : {"BackButton", "WallBack"})
      if (const SceneObject* b = world.find(name); b && world.hitTest(b->worldPosition()) == b) back = b;
    if (!house_.count("View_" + view)) return back;
    std::vector<const SceneObject*> controls;
    if (const SceneObject* v = world.find("View_" + view)) controlsUnder(world, *v, controls);
    auto& tried = tried_[view];
    for (const SceneObject* c : controls)
      if (tried.insert(c).second) return c;
    if (back) return back;
    tried.clear();
    return controls.empty() ? nullptr : controls.front();
  }

  // A press and a release at a logical point, as the window would get them.
  void tap(const World&, Vec2 p) const {
    const float scale =
        std::min(static_cast<float>(o_.width) / kScreenWidth, static_cast<float>(o_.height) / kScreenHeight);
    const float ox = (static_cast<float>(o_.width) - kScreenWidth * scale) / 2;
    const float oy = (static_cast<float>(o_.height) - kScreenHeight * scale) / 2;
    const int x = static_cast<int>(ox + (p.x - kScreenRect.left) * scale);
    const int y = static_cast<int>(oy + (kScreenRect.top - p.y) * scale);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = x;
      e.button.y = y;
      e.button.clicks = 1;
      SDL_PushEvent(&e);
    }
  }
};

}  // namespace
}  // namespace er::bench

int main(int argc, char** argv) {
  using namespace er;
  bench::Options o;
  if (!bench::parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: view_walk_bench [--window WxH] [--views N] [--pace S] [--threads N] "
                 "[--budget-mb N] [--driver auto|accelerated|software] [--shipped-art]\n");
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  int status = 0;
  {
    bench::Game game;
    const std::vector<std::string> views = bench::houseViews();
    test::TempFolder art("view-walk-art");
    if (!o.shippedArt) {
      unsigned seed = 1;
      for (const std::string& name : views) {
        SceneObject* view = game.world().find(name);
        if (!view || !view->image()) continue;
        const auto file = std::filesystem::path("art") / (name + ".svg");
        art.write(file, bench::standInView(seed++));
        Sprite s;
        s.name = "stand-in " + name;
        s.size = view->size();
        s.svg = art.path() / file;
        s.camera = SvgBox{0, 0, 400, 560};
        view->image()->setSprite(&game.assets().addSprite(std::move(s)));
      }
    }
    bench::Walker walker(o, std::set<std::string>(views.begin(), views.end()));
    WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.title = "view walk";
    wo.pictures.threads = o.threads;
    wo.pictures.budgetBytes = static_cast<std::size_t>(o.budgetMb) << 20;
    wo.driver = windowDriverNamed(o.driver);
    wo.afterPass = [&](World& w, Renderer& r, const WindowOptions::Pass& p) { walker.afterPass(w, r, p); };
    status = runWindow(game.world(), game.log(), wo);
    walker.report();
  }
  SDL_Quit();
  return status;
}
