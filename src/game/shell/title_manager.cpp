#include "model/title_manager.hpp"

#include <stdexcept>

#include "core/browser.hpp"
#include "base/log.hpp"
#include "core/scene_object.hpp"
#include "content/settings.hpp"
#include "core/world.hpp"
#include "model/save_keys.hpp"

namespace er {

namespace {
constexpr double kSceneDelay = 5.0;     // from the tap to the game scene
constexpr double kFadeinCover = 2.5;    // how long the covering overlay stays
constexpr std::string_view kPrivacyPath = "/blog-entry-115.html";

// Any key of the rooms or the items holds a 1: there is a game to continue,
// and a new game must ask before it erases it, whatever "KEY_DATE2" says
// (a damaged or odd "KEY_DATE2" must not hide a game, nor let a new game
// erase it without a word).
bool holdsProgress(PrefStore& prefs) {
  for (const auto& keys : {save::roomKeys(), save::itemKeys()})
    for (const auto& k : keys)
      if (prefs.get(prefs.key(k), 0) == 1) return true;
  return false;
}
}  // namespace

void TitleManager::start() {
  PrefStore& prefs = world().services().prefs;
  date2Key_ = prefs.key(save::kDate2);
  if (prefs.get(date2Key_, 0) == 1 || holdsProgress(prefs)) Date2 = 1;
  audioSource = &object();
  invoke("FadeinDelete", kFadeinCover);
  if (Button_Go) Button_Go->setActive(true);
}

void TitleManager::startNewGame() {
  PrefStore& prefs = world().services().prefs;
  prefs.deleteAll();
  playOnce(GAME);
  invoke("GAMESCENE", kSceneDelay);
  if (Fadewall) Fadewall->setActive(true);
  Scene = 0;
  Date2 = 1;
  prefs.set(date2Key_, 1);
}

void TitleManager::PushNewGame() {
  if (Date2 != 0) {
    if (NewGameCheck) NewGameCheck->setActive(true);
    playOnce(push2);
    return;
  }
  startNewGame();
}

void TitleManager::NewGameCheck_Yes() {
  startNewGame();
  if (NewGameCheck) NewGameCheck->setActive(false);
}

void TitleManager::NewGameCheck_No() {
  if (NewGameCheck) NewGameCheck->setActive(false);
  playOnce(push2);
}

void TitleManager::PushLoadGame() {
  if (Date2 != 1) return;
  playOnce(GAME);
  invoke("GAMESCENE", kSceneDelay);
  if (Fadewall) Fadewall->setActive(true);
  if (NewGameCheck) NewGameCheck->setActive(false);
}

void TitleManager::GAMESCENE() { world().requestLoad("GameScene"); }

void TitleManager::FadeinDelete() {
  if (Fadeinwall) Fadeinwall->setActive(false);
}

void TitleManager::AAPush_Puraibasi() {
  auto& services = world().services();
  try {
    services.browser.open(makeHttpsUrl(services.settings.text("privacy.host"), kPrivacyPath));
  } catch (const std::exception& e) {
    // A bad host setting must not take the title screen down.
    services.log.line(std::string("privacy page not opened: ") + e.what());
  }
}

void TitleManager::Song1() { playOnce(song1); }

void TitleManager::bind(ClassBuilder<TitleManager>& b) {
  b.computed("audioSource", [](TitleManager& t) { return t.audioSource ? t.audioSource->name() : "null"; })
      .field("GAME", &TitleManager::GAME)
      .field("push2", &TitleManager::push2)
      .field("song1", &TitleManager::song1)
      .field("Scene", &TitleManager::Scene)
      .field("Date2", &TitleManager::Date2)
      .field("Fadewall", &TitleManager::Fadewall)
      .field("NewGameCheck", &TitleManager::NewGameCheck)
      .field("Load_Gamen", &TitleManager::Load_Gamen)
      .field("Fadeinwall", &TitleManager::Fadeinwall)
      .field("Button_Go", &TitleManager::Button_Go)
      .handler("PushNewGame", &TitleManager::PushNewGame)
      .handler("NewGameCheck_Yes", &TitleManager::NewGameCheck_Yes)
      .handler("NewGameCheck_No", &TitleManager::NewGameCheck_No)
      .handler("PushLoadGame", &TitleManager::PushLoadGame)
      .handler("AAPush_Puraibasi", &TitleManager::AAPush_Puraibasi)
      .handler("Song1", &TitleManager::Song1)
      .handler("GAMESCENE", &TitleManager::GAMESCENE)
      .handler("FadeinDelete", &TitleManager::FadeinDelete);
}

}  // namespace er
