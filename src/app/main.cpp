// escape-room: the game, in a window or headless.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads.hpp"
#include "console/console.hpp"
#include "platform/ad_network.hpp"
#include "items/items.hpp"
#include "locks/locks.hpp"
#include "platform/assets.hpp"
#include "platform/audio.hpp"
#include "platform/behaviour.hpp"
#include "platform/browser.hpp"
#include "platform/late_audio.hpp"
#include "platform/log.hpp"
#include "platform/pref_store.hpp"
#include "platform/renderer.hpp"
#include "platform/scene_loader.hpp"
#include "platform/settings.hpp"
#include "platform/window_runner.hpp"
#include "platform/world.hpp"
#include "rooms/rooms.hpp"
#include "shell/shell.hpp"

namespace fs = std::filesystem;
using namespace er;

namespace {

const char* kUsage = R"(usage: escape-room [OPTIONS]

Plays the game in a window, or runs it headless for tests and automation.

Options:
  --headless            run without a window: silent audio, URLs recorded,
                        drawing to an offscreen picture, fixed 1/60 s frames
  --console             (headless) read console commands from standard input
  --script FILE         (headless) read console commands from FILE; stops with
                        status 2 on an error and 1 on a failed expect
  --frames N            (headless, no console) run N frames, then exit
                        (window) quit after N frames
  --shot FILE           save the last frame (headless --frames) or the frame
                        after --frames N/2 (window) as a PNG picture
  --save-dir DIR        folder of the save data (default: the per-user data
                        folder); ":memory:" keeps nothing
  --settings FILE       settings merged over content/settings.json
  --set KEY=VALUE       one setting, merged last (repeatable)
  --content DIR         the game's data folder (default: content/ beside the
                        binary or in the source tree)
  --scene NAME          the first scene (default: TitleScene)
  --window WxH          window size in pixels (default 450x900)
  --verbose             echo the log to standard error
  --help                this text

Console commands (one per line, '#' starts a comment):
)";

struct Options {
  bool headless = false, console = false, verbose = false, help = false;
  std::string script, saveDir, settingsFile, contentDir, scene = "TitleScene", shot;
  std::vector<std::string> sets;
  long frames = -1;
  int width = 450, height = 900;
};

bool parse(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") o.headless = true;
    else if (a == "--console") o.console = true;
    else if (a == "--verbose") o.verbose = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--script") { if (!value(o.script)) return false; o.headless = true; }
    else if (a == "--save-dir") { if (!value(o.saveDir)) return false; }
    else if (a == "--settings") { if (!value(o.settingsFile)) return false; }
    else if (a == "--content") { if (!value(o.contentDir)) return false; }
    else if (a == "--scene") { if (!value(o.scene)) return false; }
    else if (a == "--shot") { if (!value(o.shot)) return false; }
    else if (a == "--set") { if (!value(v)) return false; o.sets.push_back(v); }
    else if (a == "--frames") {
      if (!value(v)) return false;
      char* end = nullptr;
      o.frames = std::strtol(v.c_str(), &end, 10);
      if (*end || o.frames < 0) { error = "--frames needs a whole number"; return false; }
    } else if (a == "--window") {
      if (!value(v)) return false;
      if (std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 100 || o.height < 100) {
        error = "--window needs WxH, at least 100x100";
        return false;
      }
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  if (o.console && !o.headless) o.headless = true;
  return true;
}

fs::path findContent(const Options& o, const char* argv0) {
  if (!o.contentDir.empty()) return o.contentDir;
  std::vector<fs::path> candidates;
  if (char* base = SDL_GetBasePath()) {
    fs::path exeDir = base;
    SDL_free(base);
    candidates.push_back(exeDir / "content");
    candidates.push_back(exeDir / ".." / "content");
  }
  (void)argv0;
  candidates.push_back(ER_CONTENT_DIR);
  for (auto& c : candidates)
    if (fs::is_directory(c / "scenes")) return fs::weakly_canonical(c);
  return ER_CONTENT_DIR;
}

void registerAll(ClassRegistry& r) {
  registerShellBehaviours(r);
  registerRoomBehaviours(r);
  registerItemBehaviours(r);
  registerLockBehaviours(r);
  registerAdBehaviours(r);
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  std::string error;
  if (!parse(argc, argv, opt, error)) {
    std::cerr << "escape-room: " << error << "\n(try --help)\n";
    return 2;
  }

  Log log;
  log.setEcho(opt.verbose);
  Settings settings;
  ClassRegistry classes;
  registerAll(classes);
  AssetLibrary assets;
  RecordingAudio recordedAudio;
  RecordingBrowser recordedUrls;
  SystemBrowser systemBrowser;

  fs::path content = findContent(opt, argv[0]);
  try {
    if (fs::exists(content / "settings.json")) settings.mergeFile(content / "settings.json");
    if (!opt.settingsFile.empty()) settings.mergeFile(opt.settingsFile);
    for (auto& s : opt.sets) settings.mergeAssignment(s);
  } catch (const std::exception& e) {
    std::cerr << "escape-room: " << e.what() << "\n";
    return 2;
  }

  if (opt.help) {
    std::cout << kUsage;
    // The console's own list, so the help never disagrees with it.
    auto store = makeMemoryPrefStore();
    SceneLoader loader(content, classes, assets, settings);
    Services services{*store, recordedAudio, recordedUrls, log, settings, assets, nullptr};
    World world(services, loader, classes);
    auto renderer = makeOffscreenRenderer(8, 16, log);
    Console console({world, recordedAudio, recordedUrls, *renderer});
    extendConsoleWithAds(console, world);
    std::cout << console.help()
              << "  expect QUERY... = VALUE   (the query's lines, joined by \" | \", must equal VALUE)\n";
    return 0;
  }

  if (opt.headless) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  // The audio device is opened after the first frame (LateAudio below).
  if (SDL_Init(opt.headless ? 0 : (SDL_INIT_VIDEO | SDL_INIT_EVENTS)) != 0) {
    std::cerr << "escape-room: cannot start SDL: " << SDL_GetError() << "\n";
    return 1;
  }

  std::unique_ptr<PrefStore> prefs;
  if (opt.saveDir == ":memory:") {
    prefs = makeMemoryPrefStore();
  } else {
    fs::path dir = opt.saveDir;
    if (dir.empty()) {
      char* p = SDL_GetPrefPath(settings.text("app.org", "escape-room").c_str(),
                                settings.text("app.name", "escape-room").c_str());
      if (p) {
        dir = p;
        SDL_free(p);
      } else {
        dir = ".";
      }
    }
    prefs = openSqlitePrefStore(dir, log);
  }

  LateAudio lateAudio;
  AudioOut* audio = opt.headless ? static_cast<AudioOut*>(&recordedAudio) : &lateAudio;
  Browser& browser = opt.headless ? static_cast<Browser&>(recordedUrls) : systemBrowser;

  SceneLoader loader(content, classes, assets, settings);
  auto adNetwork = makeAdNetwork(settings, log);
  SceneSource& scenes = adScenes(adNetwork.get(), loader);  // the scenes with the advert layer on top
  Services services{*prefs, *audio, browser, log, settings, assets, adNetwork.get()};
  int status = 0;
  {
    World world(services, scenes, classes);
    attachAdNetwork(adNetwork.get(), world, opt.headless);
    try {
      world.loadNow(opt.scene);
    } catch (const std::exception& e) {
      std::cerr << "escape-room: " << e.what() << "\n";
      return 2;
    }

    if (opt.headless) {
      auto renderer = makeOffscreenRenderer(450, 900, log);
      Console console({world, recordedAudio, recordedUrls, *renderer});
      extendConsoleWithAds(console, world);
      if (!opt.script.empty()) {
        std::ifstream in(opt.script);
        if (!in) {
          std::cerr << "escape-room: cannot read script " << opt.script << "\n";
          return 2;
        }
        status = console.run(in, std::cout, std::cerr, true);
      } else if (opt.console) {
        status = console.run(std::cin, std::cout, std::cerr, false);
      } else {
        for (long i = 0; i < (opt.frames < 0 ? 1 : opt.frames); ++i) world.step();
        if (!opt.shot.empty()) {
          renderer->draw(world);
          if (!renderer->savePng(opt.shot)) status = 1;
        }
      }
    } else {
      WindowOptions wo;
      wo.width = opt.width;
      wo.height = opt.height;
      wo.title = settings.text("app.title", "Escape");
      wo.pictures.budgetBytes =
          static_cast<std::size_t>(std::max(8.0, settings.number("render.picture_budget_mb", 96))) << 20;
      wo.pictures.threads = static_cast<int>(std::clamp(settings.number("render.picture_threads", 2), 0.0, 8.0));
      wo.driver = windowDriverNamed(settings.text("render.driver", "auto"));
      wo.afterFirstFrame = [&] { lateAudio.open(makeMixerAudio(log)); };
      if (opt.frames > 0) {
        wo.quitAfterFrames = opt.frames;
        if (!opt.shot.empty()) {
          wo.shotAfterFrames = opt.frames / 2 > 0 ? opt.frames / 2 : 1;
          wo.shotFile = opt.shot;
        }
      }
      status = runWindow(world, log, wo);
    }
    detachAdNetwork(adNetwork.get());
  }
  prefs->commit();
  SDL_Quit();
  return status;
}
