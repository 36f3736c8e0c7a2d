// escape-room as a web page: the game on the browser's main loop, its data
// packed beside the page (content/ at /content), the save folder in the
// browser's IndexedDB (mounted by page/save.js at the folder given with
// --save-dir).
//
// Arguments come from the page (Module.arguments): --save-dir DIR,
// --set KEY=VALUE (repeatable), --scene NAME.
#include <SDL.h>
#include <emscripten.h>

#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "adsim/ad_network_local.hpp"
#include "app/behaviours.hpp"
#include "audio/audio.hpp"
#include "audio/deferred_audio.hpp"
#include "base/log.hpp"
#include "console/console.hpp"
#include "content/assets.hpp"
#include "content/scene_loader.hpp"
#include "content/settings.hpp"
#include "core/behaviour.hpp"
#include "core/browser.hpp"
#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "host/web_audio.hpp"
#include "host/web_browser.hpp"
#include "host/web_host.hpp"
#include "model/save_keys.hpp"
#include "render/renderer.hpp"
#include "save/pref_store.hpp"
#include "shell/save_notice.hpp"

using namespace er;

namespace {

constexpr const char* kContentDir = "/content";

struct Options {
  std::string saveDir = ":memory:", scene = "TitleScene";
  std::vector<std::string> sets;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i], v = argv[i + 1];
    if (a == "--save-dir")
      o.saveDir = v;
    else if (a == "--scene")
      o.scene = v;
    else if (a == "--set")
      o.sets.push_back(v);
    else
      std::cerr << "escape-room: unknown option " << a << " ignored\n";
  }
  return o;
}

// Everything the running page owns. Made once and never destroyed: the
// browser's main loop calls into it after main() has returned.
struct WebGame {
  Log log;
  Settings settings;
  ClassRegistry classes;
  AssetLibrary assets;
  WebBrowser browser;
  DeferredAudio audio{[this] { return makeMixerAudio(log); }};
  WebAudio webAudio{audio};  // the music through the page's audio, the effects through the mixer
  std::unique_ptr<PrefStore> prefs;
  std::unique_ptr<SceneLoader> loader;
  std::unique_ptr<LocalAdNetwork> ads;
  std::unique_ptr<SaveNoticeLayer> notices;
  std::optional<Services> services;
  std::unique_ptr<World> world;
  // The page's test hook (er_query) reads the game through the console.
  RecordingAudio consoleAudio;
  RecordingBrowser consoleUrls;
  std::unique_ptr<Renderer> consoleRenderer;
  std::unique_ptr<Console> console;
};

WebGame* game = nullptr;

}  // namespace

// The page's test hook: one read-only console query ("scene", "get
// OBJECT.FIELD", "active NAME", "pos NAME", "sprite NAME", "alpha NAME",
// "pref get KEY", "pref count"), "where NAME": the object's position on the
// logical screen and whether it is shown, "drawn": the frames drawn so far
// and whether the screen is still ("still") or changing ("moving"), or
// "host": the main loop's callbacks so far, the game's frame and game time in
// microseconds, and "hidden" or "shown". Returns the output lines joined by
// newlines, or "error: ..." for anything else.
extern "C" EMSCRIPTEN_KEEPALIVE const char* er_query(const char* line) {
  static std::string out;
  static const std::set<std::string> kReadOnly = {"scene", "get", "active", "pos", "sprite", "alpha"};
  out.clear();
  if (!game || !game->console) return "error: not running";
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  if (words.empty()) return "error: empty query";
  try {
    if (words[0] == "drawn" && words.size() == 1) {
      WebHostStats stats = webHostStats();
      out = std::to_string(stats.framesDrawn) + (stats.onTimer ? " still" : " moving");
      return out.c_str();
    }
    if (words[0] == "host" && words.size() == 1) {
      WebHostStats stats = webHostStats();
      out = std::to_string(stats.loopCalls) + " " + std::to_string(game->world->frame()) + " " +
            std::to_string(game->world->now()) + (stats.hidden ? " hidden" : " shown");
      return out.c_str();
    }
    if (words[0] == "where" && words.size() == 2) {
      SceneObject* o = game->world->find(words[1]);
      if (!o) {
        out = "error: no object named " + words[1];
        return out.c_str();
      }
      Vec2 p = o->worldPosition();
      out = std::to_string(p.x) + " " + std::to_string(p.y) + (o->activeInHierarchy() ? " shown" : " hidden");
      return out.c_str();
    }
    bool readOnly = kReadOnly.count(words[0]) ||
                    (words[0] == "pref" && words.size() >= 2 && (words[1] == "get" || words[1] == "count"));
    if (!readOnly) return "error: not a read-only query";
    for (auto& l : game->console->execute(line)) out += (out.empty() ? "" : "\n") + l;
  } catch (const std::exception& e) {
    out = std::string("error: ") + e.what();
  }
  return out.c_str();
}

int main(int argc, char** argv) {
  Options opt = parse(argc, argv);
  game = new WebGame;
  WebGame& g = *game;
  g.log.setEcho(true);  // the browser's console shows the log
  registerGameBehaviours(g.classes);
  try {
    g.settings.mergeFile(std::string(kContentDir) + "/settings.json");
    for (auto& s : opt.sets) g.settings.mergeAssignment(s);
  } catch (const std::exception& e) {
    std::cerr << "escape-room: " << e.what() << "\n";
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "escape-room: cannot start SDL: " << SDL_GetError() << "\n";
    return 1;
  }
  g.prefs =
      opt.saveDir == ":memory:" ? makeMemoryPrefStore() : openSqlitePrefStore(opt.saveDir, g.log, save::savedKeys());
  g.loader = std::make_unique<SceneLoader>(kContentDir, g.classes, g.assets, g.settings);
  // The local advert network, without threads: its events come from the
  // main thread and its load delays follow game time.
  g.ads = std::make_unique<LocalAdNetwork>(LocalAdConfig::fromSettings(g.settings, g.log));
  // The save's notices over every scene, as on the desktop.
  g.notices = std::make_unique<SaveNoticeLayer>(g.ads->scenes(*g.loader));
  SceneSource& scenes = *g.notices;
  g.services.emplace(Services{*g.prefs, g.webAudio, g.browser, g.log, g.settings, g.assets, g.ads.get()});
  g.world = std::make_unique<World>(*g.services, scenes, g.classes);
  g.ads->attach(*g.world, LocalAdNetwork::Timing::MainThread);
  try {
    g.world->loadNow(opt.scene);
  } catch (const std::exception& e) {
    std::cerr << "escape-room: " << e.what() << "\n";
    return 2;
  }
  g.consoleRenderer = makeOffscreenRenderer(8, 16, g.log);
  g.console = std::make_unique<Console>(Console::Parts{*g.world, g.consoleAudio, g.consoleUrls, *g.consoleRenderer});
  startWebHost(*g.world, g.log, g.audio, WebHostOptions{g.settings.text("app.title", "Escape")});
  return 0;
}
