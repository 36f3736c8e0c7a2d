#pragma once
#include <vector>

#include "core/behaviour.hpp"

namespace er {

class SceneObject;
class MoveManager;
class ItemManager;
struct RoomInt;
struct Sprite;
struct Clip;

// Every combination and sequence lock of the rooms: the candle row, five dial
// locks, six lamp panels, two push-in panels, four sink-button panels, six
// colour locks and three button-pass panels. A lock never opens anything: it
// leaves its lock value in `buttonNo` (or `buttonNo2`) for the panel's opener
// in MoveManager, and ignores input once its guard flag (an open flag of
// MoveManager) is set. Nothing here is saved; every lock starts afresh when
// the game scene loads.
class ButtonPassManager : public Behaviour {
 public:
  static constexpr const char* kClassName = "ButtonPassManager";

  // ---- Fields in declaration order ----
  int buttonNo = 0;   // the shared lock value read by the openers
  int buttonNo2 = 0;  // second lock value: written only by Osikomi1, read only by AButton_Pass_Open4
  // Lamp states of the lamp panels: 0 off, 1 on.
  std::vector<int> Tentou1_In = std::vector<int>(6, 0);
  std::vector<int> Tentou2_In = std::vector<int>(8, 0);
  std::vector<int> Tentou3_In = std::vector<int>(6, 0);
  std::vector<int> Tentou4_In = std::vector<int>(6, 0);
  std::vector<int> Tentou5_In = std::vector<int>(8, 0);
  std::vector<int> Tentou6_In = std::vector<int>(5, 0);
  // 1 = the button at that position is pushed in; Osikomi2 uses positions 0 to 3.
  std::vector<int> Osikomi1_In = std::vector<int>(6, 0);
  std::vector<int> Osikomi2_In = std::vector<int>(6, 0);
  SceneObject* conect = nullptr;   // the object "MoveManager", found at scene start
  SceneObject* conect2 = nullptr;  // the object "ItemManager", found at scene start
  std::vector<SceneObject*> Candle_Go = std::vector<SceneObject*>(6, nullptr);  // flames; shown = lit
  std::vector<int> Candle_In = std::vector<int>(6, 0);                          // 1 = lit
  // Display images of Button1, ButtonPass2, ButtonPass3.
  SceneObject* Button1_Go = nullptr;
  SceneObject* Button2_Go = nullptr;
  SceneObject* Button3_Go = nullptr;
  // Dial images; Change1 and Change2 use positions 0 to 2, Change3 to Change5 0 to 3.
  std::vector<SceneObject*> Change1_Go = std::vector<SceneObject*>(4, nullptr);
  std::vector<SceneObject*> Change2_Go = std::vector<SceneObject*>(4, nullptr);
  std::vector<SceneObject*> Change3_Go = std::vector<SceneObject*>(4, nullptr);
  std::vector<SceneObject*> Change4_Go = std::vector<SceneObject*>(4, nullptr);
  std::vector<SceneObject*> Change5_Go = std::vector<SceneObject*>(4, nullptr);
  // Colour-lock position images; Iroiro1 and Iroiro2 use 0 to 2, the others 0 to 3.
  std::vector<SceneObject*> Iroiro1_Go = std::vector<SceneObject*>(4, nullptr);
  std::vector<SceneObject*> Iroiro2_Go = std::vector<SceneObject*>(4, nullptr);
  std::vector<SceneObject*> Iroiro3_Go = std::vector<SceneObject*>(4, nullptr);
  std::vector<SceneObject*> Iroiro4_Go = std::vector<SceneObject*>(4, nullptr);
  std::vector<SceneObject*> Iroiro5_Go = std::vector<SceneObject*>(4, nullptr);
  std::vector<SceneObject*> Iroiro6_Go = std::vector<SceneObject*>(4, nullptr);
  // Lamp-lit overlays; shown = on.
  std::vector<SceneObject*> Tentou1_Go = std::vector<SceneObject*>(6, nullptr);
  std::vector<SceneObject*> Tentou2_Go = std::vector<SceneObject*>(8, nullptr);
  std::vector<SceneObject*> Tentou3_Go = std::vector<SceneObject*>(6, nullptr);
  std::vector<SceneObject*> Tentou4_Go = std::vector<SceneObject*>(6, nullptr);
  std::vector<SceneObject*> Tentou5_Go = std::vector<SceneObject*>(8, nullptr);
  std::vector<SceneObject*> Tentou6_Go = std::vector<SceneObject*>(5, nullptr);
  // Pushed-in overlays.
  std::vector<SceneObject*> Osikomi1_Go = std::vector<SceneObject*>(6, nullptr);
  std::vector<SceneObject*> Osikomi2_Go = std::vector<SceneObject*>(6, nullptr);
  // Sunk-button overlays; Tika1 and Tika2 use 0 to 2, Tika3 0 to 1, Tika4 0 to 5.
  std::vector<SceneObject*> Tika1_Go = std::vector<SceneObject*>(6, nullptr);
  std::vector<SceneObject*> Tika2_Go = std::vector<SceneObject*>(6, nullptr);
  std::vector<SceneObject*> Tika3_Go = std::vector<SceneObject*>(6, nullptr);
  std::vector<SceneObject*> Tika4_Go = std::vector<SceneObject*>(6, nullptr);
  // Button-pass displays: index 0 the idle picture, index k the press picture of button k.
  std::vector<Sprite*> Button1_Sp = std::vector<Sprite*>(5, nullptr);
  std::vector<Sprite*> Button2_Sp = std::vector<Sprite*>(5, nullptr);
  std::vector<Sprite*> Button3_Sp = std::vector<Sprite*>(5, nullptr);
  // The picture cycle shared by all dials of one lock.
  std::vector<Sprite*> Change1_Sp = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> Change2_Sp = std::vector<Sprite*>(10, nullptr);
  std::vector<Sprite*> Change3_Sp = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> Change4_Sp = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> Change5_Sp = std::vector<Sprite*>(6, nullptr);
  // Picture cycles of each colour-lock position (Iroiro1_4_Sp and Iroiro2_4_Sp are not read).
  std::vector<Sprite*> Iroiro1_1_Sp = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> Iroiro1_2_Sp = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> Iroiro1_3_Sp = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> Iroiro1_4_Sp = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> Iroiro2_1_Sp = std::vector<Sprite*>(10, nullptr);
  std::vector<Sprite*> Iroiro2_2_Sp = std::vector<Sprite*>(10, nullptr);
  std::vector<Sprite*> Iroiro2_3_Sp = std::vector<Sprite*>(10, nullptr);
  std::vector<Sprite*> Iroiro2_4_Sp = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> Iroiro3_1_Sp = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> Iroiro3_2_Sp = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> Iroiro3_3_Sp = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> Iroiro3_4_Sp = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> Iroiro4_1_Sp = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> Iroiro4_2_Sp = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> Iroiro4_3_Sp = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> Iroiro4_4_Sp = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> Iroiro5_1_Sp = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> Iroiro5_2_Sp = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> Iroiro5_3_Sp = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> Iroiro5_4_Sp = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> Iroiro6_1_Sp = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> Iroiro6_2_Sp = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> Iroiro6_3_Sp = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> Iroiro6_4_Sp = std::vector<Sprite*>(6, nullptr);
  // Sounds of the taps (the scene data's clips "unlock", "open", "get" and
  // "Hineri_Oto" are accepted and dropped: no lock plays them).
  Clip* push1 = nullptr;
  Clip* push2 = nullptr;
  Clip* fire = nullptr;
  Clip* Ki_Oto = nullptr;
  Clip* Suzu_Oto = nullptr;
  SceneObject* audioSource = nullptr;  // the own object's audio player, taken at scene start

  // ---- Answers (scene data; each goes with the clue pictures of the rooms) ----
  // Orders and press sequences are button numbers counted from 1, as in the
  // handler names; targets are 0-based entries of the position's picture
  // cycle; lamp patterns are 0/1 per lamp.
  // Two clues of the rooms are drawn from these same arrays: the light shows
  // Button1_Answer as lit frames Light_Sp[b + 1] (button 1 -> frame 2,
  // button 2 -> frame 3), the tree shows Tika2_Answer as Tree_Sp[b]
  // (buttons 1..3 -> frames 1..3).
  std::vector<int> Candle_Answer = std::vector<int>(6, 0);     // lighting order of the six candles
  std::vector<int> Change1_Answer = std::vector<int>(3, 0);    // target entry of each dial
  std::vector<int> Change2_Answer = std::vector<int>(3, 0);
  std::vector<int> Change3_Answer = std::vector<int>(4, 0);
  std::vector<int> Change4_Answer = std::vector<int>(4, 0);
  std::vector<int> Change5_Answer = std::vector<int>(4, 0);
  std::vector<int> Tentou1_Answer = std::vector<int>(6, 0);    // lamp pattern, 1 = on
  std::vector<int> Tentou2_Answer = std::vector<int>(8, 0);
  std::vector<int> Tentou3_Answer = std::vector<int>(6, 0);
  std::vector<int> Tentou4_Answer = std::vector<int>(6, 0);
  std::vector<int> Tentou5_Answer = std::vector<int>(8, 0);
  std::vector<int> Tentou6_Answer = std::vector<int>(5, 0);
  std::vector<int> Osikomi1_AnswerA = std::vector<int>(4, 0);  // push order A of buttons 1..4 (gives buttonNo 4)
  std::vector<int> Osikomi1_AnswerB = std::vector<int>(4, 0);  // push order B, beginning differently (buttonNo2 4)
  std::vector<int> Osikomi2_Answer = std::vector<int>(4, 0);   // push order of buttons 1..4
  std::vector<int> Tika1_Answer = std::vector<int>(6, 0);      // press sequence of buttons 1..3
  std::vector<int> Tika2_Answer = std::vector<int>(6, 0);      // press sequence of buttons 1..3 (the tree clue)
  std::vector<int> Tika3_Answer = std::vector<int>(5, 0);      // press sequence of buttons 1..2
  std::vector<int> Iroiro1_Answer = std::vector<int>(3, 0);    // target entry of each position
  std::vector<int> Iroiro2_Answer = std::vector<int>(3, 0);
  std::vector<int> Iroiro3_Answer = std::vector<int>(4, 0);
  std::vector<int> Iroiro4_Answer = std::vector<int>(4, 0);
  std::vector<int> Iroiro5_Answer = std::vector<int>(4, 0);
  std::vector<int> Iroiro6_Answer = std::vector<int>(4, 0);
  std::vector<int> Button1_Answer = std::vector<int>(5, 0);    // press sequence of buttons 1..2 (the light clue)
  std::vector<int> Button2_Answer = std::vector<int>(5, 0);    // press sequence of buttons 1..4 (ButtonPass2)
  std::vector<int> Button3_Answer = std::vector<int>(6, 0);    // press sequence of buttons 1..2 (ButtonPass3)

  void start() override;

  static void bind(ClassBuilder<ButtonPassManager>& b);

 private:
  // Each kind of lock is implemented once; `lock` is the row of its kind's
  // table (lock_tables.hpp), `position` the 0-based button or position.
  void pictureCycleTap(int lock, int position);
  void lampTap(int panel, int lamp);
  void latchTap(int lock, int position);
  void latchTrack(int lock);
  void latchReset(int lock);
  void sinkTap(int panel, int button);
  void sinkReturn(int panel);
  void buttonPassTap(int panel, int button);
  void buttonPassReturn(int panel);

  int guardOf(const RoomInt& flag) const;  // the open flag, 0 without a MoveManager (or flag)
  void play(Clip* ButtonPassManager::*clip);

  // Found at scene start.
  MoveManager* moves_ = nullptr;
  ItemManager* items_ = nullptr;
  std::vector<int> resetOps_, sinkReturnOps_, passReturnOps_;  // handler indices of the scheduled operations
};

}  // namespace er
