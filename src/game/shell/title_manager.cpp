#include "shell/title_manager.hpp"

#include <stdexcept>

#include "base/log.hpp"
#include "content/settings.hpp"
#include "core/browser.hpp"
#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "model/save_keys.hpp"

namespace er {

namespace {
constexpr double kSceneDelay = 5.0;   // from the tap to the game scene
constexpr double kFadeinCover = 2.5;  // how long the covering overlay stays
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
  savedGameKey_ = prefs.key(save::kDate2);
  if (prefs.get(savedGameKey_, 0) == 1 || holdsProgress(prefs)) savedGame = 1;
  started_ = true;
  invoke("FadeinDelete", kFadeinCover);
  if (buttons) buttons->setActive(true);
}

void TitleManager::startNewGame() {
  PrefStore& prefs = world().services().prefs;
  prefs.deleteAll();
  playOnce(startClip);
  invoke("GAMESCENE", kSceneDelay);
  if (fadeOutCover) fadeOutCover->setActive(true);
  savedGame = 1;
  prefs.set(savedGameKey_, 1);
}

void TitleManager::pushNewGame() {
  if (savedGame != 0) {
    if (newGameQuestion) newGameQuestion->setActive(true);
    playOnce(pressClip);
    return;
  }
  startNewGame();
}

void TitleManager::confirmNewGame() {
  startNewGame();
  if (newGameQuestion) newGameQuestion->setActive(false);
}

void TitleManager::cancelNewGame() {
  if (newGameQuestion) newGameQuestion->setActive(false);
  playOnce(pressClip);
}

void TitleManager::continueGame() {
  if (savedGame != 1) return;
  playOnce(startClip);
  invoke("GAMESCENE", kSceneDelay);
  if (fadeOutCover) fadeOutCover->setActive(true);
  if (newGameQuestion) newGameQuestion->setActive(false);
}

void TitleManager::loadGameScene() { world().requestLoad("GameScene"); }

void TitleManager::hideFadeInCover() {
  if (fadeInCover) fadeInCover->setActive(false);
}

void TitleManager::openPrivacyPage() {
  auto& services = world().services();
  try {
    services.browser.open(makeHttpsUrl(services.settings.text("privacy.host"), kPrivacyPath));
  } catch (const std::exception& e) {
    // A bad host setting must not take the title screen down.
    services.log.line(std::string("privacy page not opened: ") + e.what());
  }
}

void TitleManager::playTune() { playOnce(tuneClip); }

void TitleManager::bind(ClassBuilder<TitleManager>& b) {
  using T = TitleManager;
  b.computed("audioSource", [](T& t) { return t.started_ ? t.object().name() : std::string("null"); })
      .field("GAME", &T::startClip)
      .field("push2", &T::pressClip)
      .field("song1", &T::tuneClip)
      .ignore("Scene")  // a scene counter that nothing read
      .field("Date2", &T::savedGame)
      .field("Fadewall", &T::fadeOutCover)
      .field("NewGameCheck", &T::newGameQuestion)
      .ignore("Load_Gamen")  // a loading picture that nothing showed
      .field("Fadeinwall", &T::fadeInCover)
      .field("Button_Go", &T::buttons)
      .handler("PushNewGame", &T::pushNewGame)
      .handler("NewGameCheck_Yes", &T::confirmNewGame)
      .handler("NewGameCheck_No", &T::cancelNewGame)
      .handler("PushLoadGame", &T::continueGame)
      .handler("AAPush_Puraibasi", &T::openPrivacyPage)
      .handler("Song1", &T::playTune)
      .handler("GAMESCENE", &T::loadGameScene)
      .handler("FadeinDelete", &T::hideFadeInCover);
}

}  // namespace er
