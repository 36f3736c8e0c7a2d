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
  // Fields in declaration order.
  SceneObject* audioSource = nullptr;  // the own object's audio player, taken at scene start
  Clip* GAME = nullptr;
  Clip* push2 = nullptr;
  Clip* song1 = nullptr;
  int Scene = 0;
  int Date2 = 0;
  SceneObject* Fadewall = nullptr;
  SceneObject* NewGameCheck = nullptr;
  SceneObject* Load_Gamen = nullptr;
  SceneObject* Fadeinwall = nullptr;
  SceneObject* Button_Go = nullptr;

  void start() override;

  void PushNewGame();
  void NewGameCheck_Yes();
  void NewGameCheck_No();
  void PushLoadGame();
  void GAMESCENE();
  void FadeinDelete();
  void AAPush_Puraibasi();
  void Song1();

  static void bind(ClassBuilder<TitleManager>& b);

 private:
  void startNewGame();
  PrefKey date2Key_;
};

}  // namespace er
