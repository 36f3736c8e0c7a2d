// Every view of some areas shown in a real window at phone size, with the
// pictures as they are in content/ and everything that moves on them (fades,
// the falling snow, the advert banner): the views are those of the content
// tool's model (tools/content/views/AREA.json), each shown as the console's
// `set MoveManager.wallNo V` and `call MoveManager.Display` show it, then
// held for a while. The game runs as the binary runs it.
//
// Prints the passes of the loop over 16.7 ms, the longest, the pass that
// first showed each view, how long a view took to appear, and peak memory.
//
// Usage (on a display at least as large as the window):
//   every_view_bench [--areas house,garden,upstairs] [--window 1080x2160]
//                    [--hold 1.0] [--threads N] [--budget-mb N] [--driver D]
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/behaviour.hpp"
#include "core/scene_object.hpp"
#include "host/window_runner.hpp"
#include "model/move_manager.hpp"
#include "render/renderer.hpp"
#include "wired_game.hpp"

namespace er::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameMs = 1000.0 / 60;

struct Options {
  std::vector<std::string> areas{"house", "garden", "upstairs"};
  int width = 1080, height = 2160;
  double hold = 1.0;
  int threads = -1, budgetMb = -1;
  std::string driver;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--areas") {
      o.areas.clear();
      std::istringstream list(next());
      for (std::string area; std::getline(list, area, ',');)
        if (!area.empty()) o.areas.push_back(area);
    } else if (a == "--window") {
      if (std::sscanf(next(), "%dx%d", &o.width, &o.height) != 2) return false;
    } else if (a == "--hold")
      o.hold = std::atof(next());
    else if (a == "--threads")
      o.threads = std::atoi(next());
    else if (a == "--budget-mb")
      o.budgetMb = std::atoi(next());
    else if (a == "--driver")
      o.driver = next();
    else
      return false;
  }
  return !o.areas.empty() && o.hold > 0;
}

// The views of an area, in the model's order.
bool viewsOf(const std::string& area, std::vector<std::string>& out) {
  const auto file = test::gameContentDir().parent_path() / "tools" / "content" / "views" / (area + ".json");
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "no area %s (%s)\n", area.c_str(), file.string().c_str());
    return false;
  }
  const auto model = nlohmann::json::parse(in);
  for (const auto& [id, view] : model.at("views").items()) out.push_back(id);
  return true;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
double longest(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

class Walk {
 public:
  Walk(const Options& o, std::vector<std::string> views) : o_(o), views_(std::move(views)) {}

  void afterPass(World& world, const WindowOptions::Pass& pass) {
    if (!started_) {
      // A second to settle: the first view is on screen.
      if (pass.framesRun < 60) return;
      started_ = true;
      next_ = world.now();
    }
    if (showing_) {
      passes_.push_back(pass.workMs);
      if (pass.workMs > kFrameMs) ++overInView_[shown_.size() - 1];
      if (!appeared_ && pass.drew) {
        appeared_ = true;
        firstPass_.push_back(pass.workMs);
        appear_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - asked_).count());
      }
    }
    if (world.now() < next_) return;
    if (index_ == views_.size()) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
      return;
    }
    const std::string& id = views_[index_++];
    SceneObject* mm = world.find("MoveManager");
    MoveManager* moves = mm ? mm->behaviour<MoveManager>() : nullptr;
    if (!moves || !world.find("View_" + id)) {
      missing_.push_back(id);
      return;
    }
    moves->wallNo = id;
    world.callHandler(*moves, moves->classInfo().handler("Display"));
    shown_.push_back(id);
    overInView_.push_back(0);
    showing_ = true;
    appeared_ = false;
    asked_ = Clock::now();
    next_ = world.now() + secondsToTicks(o_.hold);
  }

  void report() const {
    const auto over = std::count_if(passes_.begin(), passes_.end(), [](double ms) { return ms > kFrameMs; });
    std::string areas;
    for (const std::string& a : o_.areas) areas += (areas.empty() ? "" : ",") + a;
    std::printf("every view of %s: %zu shown at %dx%d, each held %.1f s\n", areas.c_str(), shown_.size(), o_.width,
                o_.height, o_.hold);
    if (!missing_.empty()) {
      std::printf("  views without an object in the scene (not shown):");
      for (const std::string& id : missing_) std::printf(" %s", id.c_str());
      std::printf("\n");
    }
    std::printf("goal: no pass over 16.7 ms: %ld of %zu (longest %.2f ms)\n", static_cast<long>(over), passes_.size(),
                longest(passes_));
    std::string worst;
    for (std::size_t i = 0; i < shown_.size(); ++i)
      if (overInView_[i]) worst += " " + shown_[i] + "(" + std::to_string(overInView_[i]) + ")";
    if (!worst.empty()) std::printf("  views with passes over 16.7 ms:%s\n", worst.c_str());
    std::printf(
        "pass that first drew the view: median %.2f ms, longest %.2f ms; asked to on screen: median %.2f ms, longest "
        "%.2f ms\n",
        median(firstPass_), longest(firstPass_), median(appear_), longest(appear_));
  }

 private:
  const Options o_;
  const std::vector<std::string> views_;
  std::size_t index_ = 0;
  bool started_ = false, showing_ = false, appeared_ = false;
  Ticks next_ = 0;
  Clock::time_point asked_;
  std::vector<std::string> shown_, missing_;
  std::vector<long> overInView_;
  std::vector<double> passes_, firstPass_, appear_;
};

}  // namespace
}  // namespace er::bench

int main(int argc, char** argv) {
  using namespace er;
  bench::Options o;
  if (!bench::parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: every_view_bench [--areas A,B] [--window WxH] [--hold S] [--threads N] "
                 "[--budget-mb N] [--driver auto|accelerated|software]\n");
    return 2;
  }
  std::vector<std::string> views;
  for (const std::string& area : o.areas)
    if (!bench::viewsOf(area, views)) return 2;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  int status = 0;
  bench::Walk walk(o, views);
  {
    bench::Game game;
    game.ads->attach(game.world, LocalAdNetwork::Timing::RealTime);
    game.world.loadNow("GameScene");
    WindowOptions wo = windowOptionsFrom(game.settings);
    wo.width = o.width;
    wo.height = o.height;
    wo.title = "every view";
    if (o.threads >= 0) wo.pictures.threads = o.threads;
    if (o.budgetMb >= 0) wo.pictures.budgetBytes = static_cast<std::size_t>(o.budgetMb) << 20;
    if (!o.driver.empty()) wo.driver = windowDriverNamed(o.driver);
    wo.afterPass = [&](World& w, Renderer&, const WindowOptions::Pass& p) { walk.afterPass(w, p); };
    status = runWindow(game.world, game.log, wo);
  }
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  walk.report();
  std::printf("goal: peak memory <= 200 MB: %.1f MB (resident)\n", static_cast<double>(use.ru_maxrss) / 1024.0);
  SDL_Quit();
  return status;
}
