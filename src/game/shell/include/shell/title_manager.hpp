#pragma once
#include "core/behaviour.hpp"
#include "save/pref_store.hpp"

namespace er {

class SceneObject;
struct Clip;

// The title screen: a new game (asking first when a saved game exists, and
// erasing the save), continuing the saved game, the privacy page and the
// title tune. Either way into the game fades out and loads "GameScene" 5 s
// later.
class TitleManager : public Behaviour {
 public:
  static constexpr const char* kClassName = "TitleManager";

  Clip* startClip = nullptr;  // played when the way into the game starts
  Clip* pressClip = nullptr;  // the question's tap
  Clip* tuneClip = nullptr;   // the title tune
  // 1 when there is a saved game to continue (read by the interstitial,
  // which comes up only on the way it was scheduled for).
  int savedGame = 0;
  SceneObject* fadeOutCover = nullptr;     // shown as the way into the game starts
  SceneObject* newGameQuestion = nullptr;  // "erase the saved game?"
  SceneObject* fadeInCover = nullptr;      // covers the title at first, hidden after 2.5 s
  SceneObject* buttons = nullptr;          // shown at scene start

  void start() override;

  void pushNewGame();
  void confirmNewGame();
  void cancelNewGame();
  void continueGame();
  void loadGameScene();
  void hideFadeInCover();
  void openPrivacyPage();
  void playTune();

  static void bind(ClassBuilder<TitleManager>& b);

 private:
  void startNewGame();
  bool started_ = false;  // the scene has started (the console's "audioSource")
  PrefKey savedGameKey_;
};

}  // namespace er
