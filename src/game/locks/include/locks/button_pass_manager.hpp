#pragma once
#include <vector>

#include "core/behaviour.hpp"
#include "model/button_pass_manager.hpp"

namespace er {

class SceneObject;
class MoveManager;
class ItemManager;
struct RoomInt;
struct Sprite;
struct Clip;

// Every combination and sequence lock of the rooms: the candle row, five dial
// locks, six lamp panels, two push-in panels, four sink-button panels, six
// colour locks and three button-pass panels, the behaviour of the scene
// object "ButtonPassManager" (what the rooms read of it is ButtonPassManager,
// in the model). A lock never opens anything: it leaves its lock value in
// lockValue (or secondLockValue) for the panel's opener in MoveManager, and
// ignores input once its guard flag (an open flag of MoveManager) is set.
// Nothing here is saved; every lock starts afresh when the game scene loads.
//
// The scene data, the console and the clues name each lock's fields
// <Kind><n>_<What> ("Change3_Go", "Tentou1_In", "buttonNo"); the binding table
// gives those names, and the content tool's one mapping of data names to
// members (tools/content/names.py) the members here: Change is a dial lock,
// Iroiro a colour lock, Tentou a lamp panel, Osikomi a push-in panel, Tika a
// sink-button panel, Button a keypad.
class Locks final : public ButtonPassManager {
 public:
  // ---- Fields (the lock values and the lamp states are ButtonPassManager's) ----
  // 1 = the button at that position is pushed in; Osikomi2 uses positions 0 to 3.
  std::vector<int> pushIn1Down = std::vector<int>(6, 0);
  std::vector<int> pushIn2Down = std::vector<int>(6, 0);
  SceneObject* moveManagerObject = nullptr;  // the object "MoveManager", found at scene start
  SceneObject* itemManagerObject = nullptr;  // the object "ItemManager", found at scene start
  std::vector<SceneObject*> candleFlames = std::vector<SceneObject*>(6, nullptr);  // flames; shown = lit
  std::vector<int> candleLit = std::vector<int>(6, 0);                             // 1 = lit
  // Display images of Button1, ButtonPass2, ButtonPass3.
  SceneObject* keypad1Display = nullptr;
  SceneObject* keypad2Display = nullptr;
  SceneObject* keypad3Display = nullptr;
  // Dial images; Change1 and Change2 use positions 0 to 2, Change3 to Change5 0 to 3.
  std::vector<SceneObject*> dial1Images = std::vector<SceneObject*>(4, nullptr);
  std::vector<SceneObject*> dial2Images = std::vector<SceneObject*>(4, nullptr);
  std::vector<SceneObject*> dial3Images = std::vector<SceneObject*>(4, nullptr);
  std::vector<SceneObject*> dial4Images = std::vector<SceneObject*>(4, nullptr);
  std::vector<SceneObject*> dial5Images = std::vector<SceneObject*>(4, nullptr);
  // Colour-lock position images; Iroiro1 and Iroiro2 use 0 to 2, the others 0 to 3.
  std::vector<SceneObject*> colour1Images = std::vector<SceneObject*>(4, nullptr);
  std::vector<SceneObject*> colour2Images = std::vector<SceneObject*>(4, nullptr);
  std::vector<SceneObject*> colour3Images = std::vector<SceneObject*>(4, nullptr);
  std::vector<SceneObject*> colour4Images = std::vector<SceneObject*>(4, nullptr);
  std::vector<SceneObject*> colour5Images = std::vector<SceneObject*>(4, nullptr);
  std::vector<SceneObject*> colour6Images = std::vector<SceneObject*>(4, nullptr);
  // Lamp-lit overlays; shown = on.
  std::vector<SceneObject*> lamps1Lit = std::vector<SceneObject*>(6, nullptr);
  std::vector<SceneObject*> lamps2Lit = std::vector<SceneObject*>(8, nullptr);
  std::vector<SceneObject*> lamps3Lit = std::vector<SceneObject*>(6, nullptr);
  std::vector<SceneObject*> lamps4Lit = std::vector<SceneObject*>(6, nullptr);
  std::vector<SceneObject*> lamps5Lit = std::vector<SceneObject*>(8, nullptr);
  std::vector<SceneObject*> lamps6Lit = std::vector<SceneObject*>(5, nullptr);
  // Pushed-in overlays.
  std::vector<SceneObject*> pushIn1Pushed = std::vector<SceneObject*>(6, nullptr);
  std::vector<SceneObject*> pushIn2Pushed = std::vector<SceneObject*>(6, nullptr);
  // Sunk-button overlays; Tika1 and Tika2 use 0 to 2, Tika3 0 to 1, Tika4 0 to 5.
  std::vector<SceneObject*> sink1Sunk = std::vector<SceneObject*>(6, nullptr);
  std::vector<SceneObject*> sink2Sunk = std::vector<SceneObject*>(6, nullptr);
  std::vector<SceneObject*> sink3Sunk = std::vector<SceneObject*>(6, nullptr);
  std::vector<SceneObject*> sink4Sunk = std::vector<SceneObject*>(6, nullptr);
  // Button-pass displays: index 0 the idle picture, index k the press picture of button k.
  std::vector<Sprite*> keypad1Pictures = std::vector<Sprite*>(5, nullptr);
  std::vector<Sprite*> keypad2Pictures = std::vector<Sprite*>(5, nullptr);
  std::vector<Sprite*> keypad3Pictures = std::vector<Sprite*>(5, nullptr);
  // The picture cycle shared by all dials of one lock.
  std::vector<Sprite*> dial1Cycle = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> dial2Cycle = std::vector<Sprite*>(10, nullptr);
  std::vector<Sprite*> dial3Cycle = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> dial4Cycle = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> dial5Cycle = std::vector<Sprite*>(6, nullptr);
  // Picture cycles of each colour-lock position (Iroiro1_4_Sp and Iroiro2_4_Sp are not read).
  std::vector<Sprite*> colour1Cycle1 = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> colour1Cycle2 = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> colour1Cycle3 = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> colour1Cycle4 = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> colour2Cycle1 = std::vector<Sprite*>(10, nullptr);
  std::vector<Sprite*> colour2Cycle2 = std::vector<Sprite*>(10, nullptr);
  std::vector<Sprite*> colour2Cycle3 = std::vector<Sprite*>(10, nullptr);
  std::vector<Sprite*> colour2Cycle4 = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> colour3Cycle1 = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> colour3Cycle2 = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> colour3Cycle3 = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> colour3Cycle4 = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> colour4Cycle1 = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> colour4Cycle2 = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> colour4Cycle3 = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> colour4Cycle4 = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> colour5Cycle1 = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> colour5Cycle2 = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> colour5Cycle3 = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> colour5Cycle4 = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> colour6Cycle1 = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> colour6Cycle2 = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> colour6Cycle3 = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> colour6Cycle4 = std::vector<Sprite*>(6, nullptr);
  // Sounds of the taps (the scene data's clips "unlock", "open", "get" and
  // "Hineri_Oto" are accepted and dropped: no lock plays them).
  Clip* pushSound = nullptr;
  Clip* push2Sound = nullptr;
  Clip* fireSound = nullptr;
  Clip* woodSound = nullptr;
  Clip* bellSound = nullptr;
  SceneObject* audioSource = nullptr;  // the own object's audio player, taken at scene start

  // ---- Answers (scene data; each goes with the clue pictures of the rooms) ----
  // Orders and press sequences are button numbers counted from 1, as in the
  // handler names; targets are 0-based entries of the position's picture
  // cycle; lamp patterns are 0/1 per lamp. The lamp states and the two
  // answers the rooms' clues show are in ButtonPassManager.
  std::vector<int> candleAnswer = std::vector<int>(6, 0);  // lighting order of the six candles
  std::vector<int> dial1Answer = std::vector<int>(3, 0);   // target entry of each dial
  std::vector<int> dial2Answer = std::vector<int>(3, 0);
  std::vector<int> dial3Answer = std::vector<int>(4, 0);
  std::vector<int> dial4Answer = std::vector<int>(4, 0);
  std::vector<int> dial5Answer = std::vector<int>(4, 0);
  std::vector<int> lamps1Answer = std::vector<int>(6, 0);  // lamp pattern, 1 = on
  std::vector<int> lamps2Answer = std::vector<int>(8, 0);
  std::vector<int> lamps3Answer = std::vector<int>(6, 0);
  std::vector<int> lamps4Answer = std::vector<int>(6, 0);
  std::vector<int> lamps5Answer = std::vector<int>(8, 0);
  std::vector<int> lamps6Answer = std::vector<int>(5, 0);
  std::vector<int> pushIn1AnswerA = std::vector<int>(4, 0);  // push order A of buttons 1..4 (gives lockValue 4)
  std::vector<int> pushIn1AnswerB = std::vector<int>(4, 0);  // push order B, beginning differently (secondLockValue 4)
  std::vector<int> pushIn2Answer = std::vector<int>(4, 0);   // push order of buttons 1..4
  std::vector<int> sink1Answer = std::vector<int>(6, 0);     // press sequence of buttons 1..3
  std::vector<int> sink3Answer = std::vector<int>(5, 0);     // press sequence of buttons 1..2
  std::vector<int> colour1Answer = std::vector<int>(3, 0);   // target entry of each position
  std::vector<int> colour2Answer = std::vector<int>(3, 0);
  std::vector<int> colour3Answer = std::vector<int>(4, 0);
  std::vector<int> colour4Answer = std::vector<int>(4, 0);
  std::vector<int> colour5Answer = std::vector<int>(4, 0);
  std::vector<int> colour6Answer = std::vector<int>(4, 0);
  std::vector<int> keypad2Answer = std::vector<int>(5, 0);  // press sequence of buttons 1..4 (ButtonPass2)
  std::vector<int> keypad3Answer = std::vector<int>(6, 0);  // press sequence of buttons 1..2 (ButtonPass3)

  void start() override;

  static void bind(ClassBuilder<Locks>& b);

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
  void play(Clip* Locks::*clip);

  // Found at scene start.
  MoveManager* moves_ = nullptr;
  ItemManager* items_ = nullptr;
  std::vector<int> resetOps_, sinkReturnOps_, passReturnOps_;  // handler indices of the scheduled operations
};

}  // namespace er
