// escape-room: the game, in a window or headless.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "ads_sdk/ad_network.hpp"
#include "adsim/ad_network_local.hpp"
#include "adsim/ads_console.hpp"
#include "app/behaviours.hpp"
#include "audio/audio.hpp"
#include "audio/deferred_audio.hpp"
#include "base/log.hpp"
#include "console/console.hpp"
#include "content/assets.hpp"
#include "content/scene_loader.hpp"
#include "content/settings.hpp"
#include "core/behaviour.hpp"
#include "core/world.hpp"
#include "host/browser.hpp"
#include "host/quit_signals.hpp"
#include "host/save_folder.hpp"
#include "host/startup_error.hpp"
#include "host/window_runner.hpp"
#include "model/save_keys.hpp"
#include "render/drawing_libraries.hpp"
#include "render/renderer.hpp"
#include "save/pref_store.hpp"
#include "sdl/sdl_library.hpp"
#include "shell/save_notice.hpp"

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
                        status 2 on an error and 1 on a failed expect. Given
                        more than once: a batch, one process for them all,
                        each script in a fresh world and save (a folder of
                        its own under --save-dir), each reported on a line
                        "script FILE: passed" or "script FILE: status N"; the
                        exit status is the worst
  --frames N            (headless, no console) run N frames, then exit
                        (window) quit after N frames
  --shot FILE           save the last frame (headless --frames) or the frame
                        after --frames N/2 (window) as a PNG picture
  --save-dir DIR        folder of the save data (default: the per-user data
                        folder); ":memory:" keeps nothing
  --settings FILE       settings merged over content/settings.json
  --set KEY=VALUE       one setting, merged last (repeatable)
  --strict-settings     stop with status 2 when a setting is unknown (not in
                        content/settings.json) or out of its range; without
                        it, each is logged once and the game goes on
  --content DIR         the game's data folder (default: content/ beside the
                        binary or one folder up, or the installed one)
  --scene NAME          the first scene (default: TitleScene)
  --window WxH          window size in pixels, and headless shots' size
                        (default 450x900)
  --verbose             echo the log to standard error
  --help                this text

Console commands (one per line, '#' starts a comment):
)";

// A year of frames: more is a mistake, not a run.
constexpr long kMaxFrames = 60L * 60 * 60 * 24 * 365;

struct Options {
  bool headless = false, console = false, verbose = false, help = false, strictSettings = false;
  std::string script, saveDir, settingsFile, contentDir, scene = "TitleScene", shot;
  std::vector<std::string> scripts;  // every --script, in order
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
    if (a == "--headless")
      o.headless = true;
    else if (a == "--console")
      o.console = true;
    else if (a == "--verbose")
      o.verbose = true;
    else if (a == "--strict-settings")
      o.strictSettings = true;
    else if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--script") {
      if (!value(o.script)) return false;
      o.headless = true;
      o.scripts.push_back(o.script);
    } else if (a == "--save-dir") {
      if (!value(o.saveDir)) return false;
    } else if (a == "--settings") {
      if (!value(o.settingsFile)) return false;
    } else if (a == "--content") {
      if (!value(o.contentDir)) return false;
    } else if (a == "--scene") {
      if (!value(o.scene)) return false;
    } else if (a == "--shot") {
      if (!value(o.shot)) return false;
    } else if (a == "--set") {
      if (!value(v)) return false;
      o.sets.push_back(v);
    } else if (a == "--frames") {
      if (!value(v)) return false;
      char* end = nullptr;
      errno = 0;
      o.frames = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end || o.frames < 0 || errno == ERANGE || o.frames > kMaxFrames) {
        error = "--frames needs a whole number from 0 to " + std::to_string(kMaxFrames);
        return false;
      }
    } else if (a == "--window") {
      if (!value(v)) return false;
      if (std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 100 || o.height < 100 ||
          o.width > 8192 || o.height > 8192) {
        error = "--window needs WxH, from 100x100 to 8192x8192";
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
  // The binary's folder, read as SDL would, without opening SDL: a headless
  // run that draws nothing never needs it.
  std::error_code ec;
  fs::path exeDir = fs::read_symlink("/proc/self/exe", ec).parent_path();
  if (ec || exeDir.empty()) {  // a system without /proc
    exeDir.clear();
    if (char* base = SDL_GetBasePath()) {
      exeDir = base;
      SDL_free(base);
    }
  }
  if (!exeDir.empty()) {
    candidates.push_back(exeDir / "content");
    candidates.push_back(exeDir / ".." / "content");
    candidates.push_back(exeDir / ER_CONTENT_FROM_BINARY);  // the installed layout
  }
  (void)argv0;
  for (auto& c : candidates)
    if (fs::is_directory(c / "scenes")) return fs::weakly_canonical(c);
  return candidates.empty() ? fs::path("content") : candidates.front();
}

// content/settings.json, then --settings, then each --set. False (reported)
// on a bad file or assignment. `defaults` gets content/settings.json alone:
// the keys there are the settings there are.
bool mergeSettings(const fs::path& content, const Options& opt, Settings& settings, Settings& defaults) {
  try {
    if (fs::exists(content / "settings.json")) {
      settings.mergeFile(content / "settings.json");
      defaults.mergeFile(content / "settings.json");
    }
    if (!opt.settingsFile.empty()) settings.mergeFile(opt.settingsFile);
    for (auto& s : opt.sets) settings.mergeAssignment(s);
  } catch (const std::exception& e) {
    std::cerr << "escape-room: " << e.what() << "\n";
    return false;
  }
  return true;
}

// The options, then the console's own list of commands, so the help never
// disagrees with it.
void printHelp(const fs::path& content, const ClassRegistry& classes, AssetLibrary& assets, const Settings& settings,
               Log& log) {
  RecordingAudio recordedAudio;
  RecordingBrowser recordedUrls;
  std::cout << kUsage;
  auto store = makeMemoryPrefStore();
  SceneLoader loader(content, classes, assets, settings);
  Services services{*store, recordedAudio, recordedUrls, log, settings, assets, nullptr};
  World world(services, loader, classes);
  auto renderer = makeOffscreenRenderer(8, 16, log);
  Console console({world, recordedAudio, recordedUrls, *renderer});
  extendConsoleWithAds(console, nullptr);
  std::cout << console.help()
            << "  expect QUERY... = VALUE   (the query's lines, joined by \" | \", must equal VALUE)\n";
}

// The save data: in memory for ":memory:", else SQLite in --save-dir or the
// per-user data folder.
std::unique_ptr<PrefStore> openPrefs(const Options& opt, const Settings& settings, Log& log) {
  if (opt.saveDir == ":memory:") return makeMemoryPrefStore();
  fs::path dir = opt.saveDir;
  if (dir.empty()) {
    dir = defaultSaveFolder(settings.text("app.org", "escape-room"), settings.text("app.name", "escape-room"),
                            "escape-room");
    if (dir.empty()) {
      // Never the current folder: a game started from elsewhere would not find it.
      log.line(
          "prefs: no folder for the save (no home folder: HOME is unset and the user has none); progress is "
          "kept in memory only");
      std::cerr << "escape-room: no folder for the save (no home folder); progress is not saved\n";
      return makeUnsavedPrefStore(SaveNotice::NoFolder);
    }
  }
  return openSqlitePrefStore(dir, log, save::savedKeys());
}

// A headless run's drawing (shot), at the --window size. Most runs draw
// nothing, so the offscreen renderer is made at the first call that needs
// it, and the scenes' SVG pictures, which headless runs leave unchecked at
// load, are checked before the first frame is drawn: a bad one fails the
// draw with the error a window run stops on.
class HeadlessRenderer final : public Renderer {
 public:
  HeadlessRenderer(int w, int h, Log& log, SceneLoader& loader) : w_(w), h_(h), log_(log), loader_(loader) {}
  void draw(const World& world) override {
    loader_.checkPictures();
    made().draw(world);
  }
  bool savePng(const fs::path& file) override { return made().savePng(file); }
  std::optional<Vec2> toLogical(int px, int py) const override { return made().toLogical(px, py); }
  void prepare(const std::vector<const SceneObject*>& objects,
               const std::vector<World::ExpectedSprite>& sprites) override {
    made().prepare(objects, sprites);
  }
  bool idle() override { return made_ && made_->idle(); }
  void finishPrepared() override {
    if (made_) made_->finishPrepared();
  }
  bool prepared(const SceneObject& o) const override { return made().prepared(o); }
  PictureCache::Stats pictureStats() const override { return made_ ? made_->pictureStats() : PictureCache::Stats{}; }

 private:
  Renderer& made() const {
    if (!made_) {
      // SDL is opened for the first drawing.
      std::string error;
      if (!openSdl(error)) throw std::runtime_error(error);
      SDL_Init(0);
      made_ = makeOffscreenRenderer(w_, h_, log_);
    }
    return *made_;
  }
  int w_, h_;
  Log& log_;
  SceneLoader& loader_;
  mutable std::unique_ptr<Renderer> made_;
};

// A headless run: a script, the console on standard input, or a number of
// frames (and a picture of the last). Returns the exit status.
int runHeadless(World& world, SceneLoader& loader, const Options& opt, RecordingAudio& recordedAudio,
                RecordingBrowser& recordedUrls, LocalAdNetwork& adNetwork, Log& log) {
  HeadlessRenderer headlessRenderer(opt.width, opt.height, log, loader);
  Renderer* renderer = &headlessRenderer;
  Console console({world, recordedAudio, recordedUrls, *renderer});
  extendConsoleWithAds(console, &adNetwork);
  // A quit signal ends the commands after the one that runs.
  if (!opt.script.empty()) {
    std::ifstream file(opt.script);
    if (!file) {
      std::cerr << "escape-room: cannot read script " << opt.script << "\n";
      return 2;
    }
    UntilQuitSignal lines(file.rdbuf());
    std::istream in(&lines);
    return console.run(in, std::cout, std::cerr, true);
  }
  if (opt.console) {
    FdUntilQuitSignal lines(STDIN_FILENO);
    std::istream in(&lines);
    return console.run(in, std::cout, std::cerr, false);
  }
  for (long i = 0; i < (opt.frames < 0 ? 1 : opt.frames) && quitSignal() == 0; ++i) world.step();
  if (!opt.shot.empty()) {
    try {
      renderer->draw(world);
    } catch (const std::exception& e) {
      std::cerr << "escape-room: " << e.what() << "\n";
      return 2;
    }
    if (!renderer->savePng(opt.shot)) return 1;
  }
  return 0;
}

// Unknown settings and values out of range, reported once at start-up: a log
// line each (on standard error with --verbose). False when --strict-settings
// makes them stop the game (then they are printed).
bool checkSettings(const Settings& settings, const Settings& defaults, const Options& opt, Log& log) {
  std::vector<std::string> problems;
  for (const std::string& key : settings.unknownKeys(defaults))
    problems.push_back("setting " + key + " is unknown (content/settings.json lists every setting); it is ignored");
  windowOptionsFrom(settings, problems);
  if (opt.strictSettings && !problems.empty()) {
    for (const std::string& p : problems) std::cerr << "escape-room: " << p << "\n";
    return false;
  }
  for (const std::string& p : problems) log.line("settings: " + p);
  return true;
}

WindowOptions windowOptions(const Options& opt, const Settings& settings) {
  WindowOptions wo = windowOptionsFrom(settings);
  wo.width = opt.width;
  wo.height = opt.height;
  if (opt.frames > 0) {
    wo.quitAfterFrames = opt.frames;
    if (!opt.shot.empty()) {
      wo.shotAfterFrames = opt.frames / 2 > 0 ? opt.frames / 2 : 1;
      wo.shotFile = opt.shot;
    }
  }
  return wo;
}

// Starts SDL for a window. A headless run opens SDL only when it first draws
// (HeadlessRenderer), with its dummy video and audio drivers. The mixer opens
// the audio device after the first frame (DeferredAudio in main) and plays on
// silently when there is none. False, with the error printed, when SDL cannot
// start, or a window run finds no display.
bool startSdl(bool headless) {
  if (headless) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
  }
  std::string error;
  if (!openSdl(error)) {
    std::cerr << "escape-room: " << error << "\n";
    return false;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "escape-room: cannot start SDL: " << SDL_GetError() << "\n";
    return false;
  }
  // With no display to reach, SDL falls back to a video driver that shows
  // nothing: the game would play unseen, and an error card shown there could
  // never be closed. A window run stops instead (unless SDL_VIDEODRIVER asks
  // for that driver).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (!headless && driver && (!asked || !*asked) &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    std::cerr << "escape-room: no display to open a window on (SDL has only its " << driver
              << " video driver, which shows nothing); --headless runs without one\n";
    SDL_Quit();
    return false;
  }
  return true;
}

// Bad data stops the game before play: printed, and in a window run shown
// to the player too.
void reportStartupError(const std::exception& e, bool headless, const std::string& title) {
  std::cerr << "escape-room: " << e.what() << "\n";
  if (!headless && !showStartupError(title + " cannot start",
                                     "A file of the game is missing or damaged, so the game cannot start:\n\n" +
                                         std::string(e.what()) + "\n\nReinstalling the game should mend it."))
    std::cerr << "escape-room: cannot show the error in a window: " << SDL_GetError() << "\n";
}

// Checks every scene but `except`, so that bad data stops the game before
// play, with its file, object and field, and not at a scene change during
// play. False, with the error reported, when one cannot be built.
bool checkScenes(World& world, const SceneLoader& loader, const std::string& except, bool headless,
                 const std::string& title) {
  try {
    for (const std::string& name : loader.sceneNames())
      if (name != except) world.checkScene(name);
  } catch (const std::exception& e) {
    reportStartupError(e, headless, title);
    return false;
  }
  return true;
}

// Loads the first scene; with `checkAll`, checks every other scene first
// (loading the first builds it as its check would, with the same error).
// False, with the error reported, when any of it fails.
bool loadFirstScene(World& world, const SceneLoader& loader, const std::string& scene, bool checkAll, bool headless,
                    const std::string& title) {
  if (checkAll && !checkScenes(world, loader, scene, headless, title)) return false;
  try {
    world.loadNow(scene);
  } catch (const std::exception& e) {
    reportStartupError(e, headless, title);
    return false;
  }
  return true;
}

// A batch: every script of --script in turn, in one process, each in a
// fresh world on a fresh save (in memory, or a folder of its own under
// --save-dir), reported on a line of its own. The scenes are checked once.
// Returns the worst status.
int runBatch(const Options& opt, const fs::path& content, const ClassRegistry& classes, AssetLibrary& assets,
             const Settings& settings) {
  if (opt.saveDir.empty()) {
    std::cerr << "escape-room: a batch of scripts needs --save-dir (a folder for their saves, or :memory:)\n";
    return 2;
  }
  SceneLoader loader(content, classes, assets, settings, SceneLoader::PictureChecks::WhenDrawn);
  int worst = 0;
  for (std::size_t i = 0; i < opt.scripts.size(); ++i) {
    Options one = opt;
    one.script = opt.scripts[i];
    Log log;
    log.setEcho(opt.verbose);
    RecordingAudio recordedAudio;
    RecordingBrowser recordedUrls;
    std::unique_ptr<PrefStore> prefs;
    if (opt.saveDir == ":memory:") {
      prefs = makeMemoryPrefStore();
    } else {
      const fs::path dir = fs::path(opt.saveDir) / (std::to_string(i + 1) + "-" + fs::path(one.script).stem().string());
      std::error_code ec;
      if (fs::exists(dir, ec) && !fs::is_empty(dir, ec)) {
        std::cerr << "escape-room: " << dir.string() << " is not a fresh save folder\n";
        std::cout << "script " << one.script << ": status 2" << std::endl;
        worst = std::max(worst, 2);
        continue;
      }
      prefs = openSqlitePrefStore(dir, log, save::savedKeys());
    }
    auto adNetwork = std::make_unique<LocalAdNetwork>(LocalAdConfig::fromSettings(settings, log));
    SaveNoticeLayer scenes(adNetwork->scenes(loader));
    Services services{*prefs, recordedAudio, recordedUrls, log, settings, assets, adNetwork.get()};
    int status = 0;
    {
      World world(services, scenes, classes);
      adNetwork->attach(world, LocalAdNetwork::Timing::GameTime);
      bool loaded = true;
      if (i == 0) {
        loaded = loadFirstScene(world, loader, opt.scene, true, true, "");
      } else {
        try {
          world.loadNow(opt.scene);
        } catch (const std::exception& e) {
          std::cerr << "escape-room: " << e.what() << "\n";
          loaded = false;
        }
      }
      if (!loaded) {
        adNetwork->detach();
        return 2;  // bad data: no script can run
      }
      status = runHeadless(world, loader, one, recordedAudio, recordedUrls, *adNetwork, log);
      adNetwork->detach();
    }
    prefs->commit();
    std::cout << "script " << one.script << ": " << (status == 0 ? "passed" : "status " + std::to_string(status))
              << std::endl;
    worst = std::max(worst, status);
  }
  return worst;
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
  Settings settings, defaults;
  ClassRegistry classes;
  AssetLibrary assets;
  RecordingAudio recordedAudio;
  RecordingBrowser recordedUrls;
  SystemBrowser systemBrowser;
  fs::path content;
  std::optional<SceneLoader> loader;
  std::unique_ptr<PrefStore> prefs;
  std::exception_ptr firstSceneFault;

  // The behaviours, the settings and the scenes' loader; for a window also
  // the save (the title reads it as it starts) and the first scene's files.
  // False, with the problem reported, when the settings stop the game.
  auto readGame = [&](bool forWindow) {
    registerGameBehaviours(classes);
    content = findContent(opt, argv[0]);
    if (!mergeSettings(content, opt, settings, defaults)) return false;
    if (opt.help) return true;
    if (!checkSettings(settings, defaults, opt, log)) return false;
    // Headless runs read no more of a picture than its size until they draw.
    loader.emplace(content, classes, assets, settings,
                   opt.headless ? SceneLoader::PictureChecks::WhenDrawn : SceneLoader::PictureChecks::AtLoad);
    if (!forWindow) return true;
    openDrawingLibraries();
    prefs = openPrefs(opt, settings, log);
    try {
      loader->prepare(opt.scene);
    } catch (...) {
      firstSceneFault = std::current_exception();  // shown once SDL can show it
    }
    return true;
  };
  // A window's first frame waits on SDL's connection to the display, which
  // takes longest: the rest is read on a thread meanwhile.
  const bool window = !opt.headless && !opt.help;
  bool readOk = true;
  std::thread readAhead;
  if (window)
    readAhead = std::thread([&] { readOk = readGame(true); });
  else if (!readGame(false))
    return 2;
  if (opt.help) {
    printHelp(content, classes, assets, settings, log);
    return 0;
  }

  const bool sdlStarted = startSdl(opt.headless);
  if (readAhead.joinable()) readAhead.join();
  if (!readOk) {
    if (sdlStarted) SDL_Quit();
    return 2;
  }
  if (!sdlStarted) return 1;
  if (window) {
    // A window draws from its first frame: without SDL_image it cannot.
    std::string drawingError;
    if (!imageLibrary(drawingError)) {
      std::cerr << "escape-room: " << drawingError << "\n";
      SDL_Quit();
      return 1;
    }
  }
  // After SDL's start, which catches SIGINT and SIGTERM in a window run.
  catchQuitSignals();

  if (opt.scripts.size() > 1) {
    const int status = runBatch(opt, content, classes, assets, settings);
    SDL_Quit();
    return status;
  }

  if (!prefs) prefs = openPrefs(opt, settings, log);

  // Opening the audio device takes tens of milliseconds: the window opens it
  // once the first picture is on screen.
  DeferredAudio deviceAudio([&log] { return makeMixerAudio(log); });
  AudioOut* audio = opt.headless ? static_cast<AudioOut*>(&recordedAudio) : &deviceAudio;
  Browser& browser = opt.headless ? static_cast<Browser&>(recordedUrls) : systemBrowser;

  // The advert network of this build: the local one, configured by the "ads.*"
  // settings, which needs no network access.
  auto adNetwork = std::make_unique<LocalAdNetwork>(LocalAdConfig::fromSettings(settings, log));
  // The scenes with the advert layer on top, and the save notice over both.
  SaveNoticeLayer scenes(adNetwork->scenes(*loader));
  Services services{*prefs, *audio, browser, log, settings, assets, adNetwork.get()};
  int status = 0;
  {
    World world(services, scenes, classes);
    adNetwork->attach(world, opt.headless ? LocalAdNetwork::Timing::GameTime : LocalAdNetwork::Timing::RealTime);
    // In a window the other scenes are checked once the first frame is on
    // screen (before any tap is handled), off the path to it.
    const std::string title = settings.text("app.title", "Escape");
    if (firstSceneFault) {
      try {
        std::rethrow_exception(firstSceneFault);
      } catch (const std::exception& e) {
        reportStartupError(e, opt.headless, title);
      }
      adNetwork->detach();
      return 2;
    }
    if (!loadFirstScene(world, *loader, opt.scene, opt.headless, opt.headless, title)) return 2;

    if (opt.headless) {
      status = runHeadless(world, *loader, opt, recordedAudio, recordedUrls, *adNetwork, log);
    } else {
      WindowOptions wo = windowOptions(opt, settings);
      wo.afterFirstFrame = [&] { deviceAudio.open(); };
      wo.checkAfterFirstFrame = [&] { return checkScenes(world, *loader, opt.scene, false, title); };
      status = runWindow(world, log, wo);
    }
    adNetwork->detach();
  }
  prefs->commit();
  prefs.reset();  // writes what a retry pause still holds
  SDL_Quit();
  // Ended by a signal: the shell's usual status for it, once the save is written.
  if (int signo = quitSignal()) return 128 + signo;
  return status;
}
