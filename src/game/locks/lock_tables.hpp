#pragma once
// The 27 locks of ButtonPassManager as rows of one table per kind. The code of
// each kind (picture_cycle_locks.cpp, lamp_panels.cpp, latch_locks.cpp,
// sequence_locks.cpp) reads only these rows; adding or changing a lock is a
// change of a row here, never of the code.
#include <array>
#include <cstddef>
#include <vector>

#include "core/checked_index.hpp"
#include "model/item_manager.hpp"
#include "model/button_pass_manager.hpp"
#include "model/move_manager.hpp"

namespace er::locks {

using Self = ButtonPassManager;
using Objects = std::vector<SceneObject*> Self::*;
using Sprites = std::vector<Sprite*> Self::*;
using Ints = std::vector<int> Self::*;
using Value = int Self::*;
using Sound = Clip* Self::*;
using DisplayImage = SceneObject* Self::*;
using OpenFlag = int MoveManager::*;

// Handler names "pattern % n" for n = first..last act on position n - 1.
struct HandlerRange {
  const char* pattern = nullptr;
  int first = 0;
  int last = 0;
};
using Handlers = std::array<HandlerRange, 2>;

// Seconds from a tap to the scheduled return of a momentary button.
inline constexpr double kReturnDelay = 0.2;

// ---- Picture-cycle locks: dial locks and colour locks ----------------------
// Each position steps through its own cycle of pictures (a dial lock gives all
// its dials the same cycle); the lock is matched when every position shows
// the entry of its cycle named by the answer.
struct PictureCycleLock {
  Handlers handlers;
  int positions;
  int cycleLength;  // entries 0..cycleLength-1 of the sprite array take part
  Objects images;
  std::array<Sprites, 4> cycles;  // per position
  Ints answer;                    // target entry per position
  OpenFlag guard;
  Sound sound;
};

inline constexpr std::array<PictureCycleLock, 11> kPictureCycleLocks{{
    // Dial locks: one cycle for all dials.
    {{{{"APush_Change1_%d", 1, 3}}}, 3, 3, &Self::Change1_Go,
     {&Self::Change1_Sp, &Self::Change1_Sp, &Self::Change1_Sp, &Self::Change1_Sp}, &Self::Change1_Answer,
     &MoveManager::t6open, &Self::push2},
    {{{{"AAPush_Change2_%d", 1, 3}}}, 3, 10, &Self::Change2_Go,
     {&Self::Change2_Sp, &Self::Change2_Sp, &Self::Change2_Sp, &Self::Change2_Sp}, &Self::Change2_Answer,
     &MoveManager::t15open, &Self::push2},
    {{{{"Push_Change3_%d", 1, 4}}}, 4, 6, &Self::Change3_Go,
     {&Self::Change3_Sp, &Self::Change3_Sp, &Self::Change3_Sp, &Self::Change3_Sp}, &Self::Change3_Answer,
     &MoveManager::t1open, &Self::push1},
    {{{{"Push_Change4_%d", 1, 4}}}, 4, 6, &Self::Change4_Go,
     {&Self::Change4_Sp, &Self::Change4_Sp, &Self::Change4_Sp, &Self::Change4_Sp}, &Self::Change4_Answer,
     &MoveManager::t1open, &Self::push1},
    {{{{"Push_Change5_%d", 1, 4}}}, 4, 6, &Self::Change5_Go,
     {&Self::Change5_Sp, &Self::Change5_Sp, &Self::Change5_Sp, &Self::Change5_Sp}, &Self::Change5_Answer,
     &MoveManager::t1open, &Self::push1},
    // Colour locks: a cycle of its own per position.
    {{{{"APush_Iroiro1_%d", 1, 3}}}, 3, 4, &Self::Iroiro1_Go,
     {&Self::Iroiro1_1_Sp, &Self::Iroiro1_2_Sp, &Self::Iroiro1_3_Sp, nullptr}, &Self::Iroiro1_Answer,
     &MoveManager::t1open, &Self::Ki_Oto},
    {{{{"APush_Iroiro2_%d", 1, 3}}}, 3, 10, &Self::Iroiro2_Go,
     {&Self::Iroiro2_1_Sp, &Self::Iroiro2_2_Sp, &Self::Iroiro2_3_Sp, nullptr}, &Self::Iroiro2_Answer,
     &MoveManager::t2open, &Self::Ki_Oto},
    {{{{"APush_Iroiro3_%d", 1, 4}}}, 4, 4, &Self::Iroiro3_Go,
     {&Self::Iroiro3_1_Sp, &Self::Iroiro3_2_Sp, &Self::Iroiro3_3_Sp, &Self::Iroiro3_4_Sp}, &Self::Iroiro3_Answer,
     &MoveManager::t9open, &Self::push1},
    {{{{"Push_Iroiro4_%d", 1, 4}}}, 4, 6, &Self::Iroiro4_Go,
     {&Self::Iroiro4_1_Sp, &Self::Iroiro4_2_Sp, &Self::Iroiro4_3_Sp, &Self::Iroiro4_4_Sp}, &Self::Iroiro4_Answer,
     &MoveManager::t1open, &Self::push1},
    {{{{"Push_Iroiro5_%d", 1, 4}}}, 4, 6, &Self::Iroiro5_Go,
     {&Self::Iroiro5_1_Sp, &Self::Iroiro5_2_Sp, &Self::Iroiro5_3_Sp, &Self::Iroiro5_4_Sp}, &Self::Iroiro5_Answer,
     &MoveManager::t1open, &Self::push1},
    {{{{"Push_Iroiro6_%d", 1, 4}}}, 4, 6, &Self::Iroiro6_Go,
     {&Self::Iroiro6_1_Sp, &Self::Iroiro6_2_Sp, &Self::Iroiro6_3_Sp, &Self::Iroiro6_4_Sp}, &Self::Iroiro6_Answer,
     &MoveManager::t1open, &Self::push1},
}};

// ---- Lamp panels -----------------------------------------------------------
// Each tap toggles one lamp; the panel is matched when exactly the lamps of
// its answer pattern are on.
struct LampPanel {
  Handlers handlers;
  int lamps;
  Ints state;
  Objects overlays;
  Ints answer;  // 1 = on
  OpenFlag guard;
  Sound sound;
};

inline constexpr std::array<LampPanel, 6> kLampPanels{{
    {{{{"APush_Tentou1_%d", 1, 6}}}, 6, &Self::Tentou1_In, &Self::Tentou1_Go, &Self::Tentou1_Answer,
     &MoveManager::t8open, &Self::push1},
    {{{{"APush_Tentou2_%d", 1, 8}}}, 8, &Self::Tentou2_In, &Self::Tentou2_Go, &Self::Tentou2_Answer,
     &MoveManager::t11open, &Self::push2},
    {{{{"APush_Tentou3_%d", 1, 6}}}, 6, &Self::Tentou3_In, &Self::Tentou3_Go, &Self::Tentou3_Answer,
     &MoveManager::t14open, &Self::push2},
    {{{{"AAPush_Tentou4_%d", 1, 6}}}, 6, &Self::Tentou4_In, &Self::Tentou4_Go, &Self::Tentou4_Answer,
     &MoveManager::t17open, &Self::push2},
    {{{{"AAPush_Tentou5_%d", 1, 8}}}, 8, &Self::Tentou5_In, &Self::Tentou5_Go, &Self::Tentou5_Answer,
     &MoveManager::t18open, &Self::push2},
    {{{{"AAPush_Tentou6_%d", 1, 5}}}, 5, &Self::Tentou6_In, &Self::Tentou6_Go, &Self::Tentou6_Answer,
     &MoveManager::t19open, &Self::Ki_Oto},
}};

// ---- Latch locks: the candle row and the push-in panels --------------------
// Positions latch (stay lit or pushed in) until the lock's reset. Each order
// of the answer has its own value field, which counts the steps of that
// order entered so far (the order tracker).
enum class LatchStyle {
  // Candles: refused while an item is selected; a tap on a lit candle runs
  // the tracker again; the sound plays only when a candle lights; the first
  // step sets the value to 1 from anything.
  CandleRow,
  // Push-in buttons: a tap on a pushed button does nothing; the guard sits
  // inside the change, so the sound plays on every other tap; the first step
  // needs the value at 0.
  PushIn,
};

struct LatchOrder {
  Ints answer = nullptr;  // positions counted from 1
  Value value = nullptr;  // steps of this order entered so far
};

struct LatchLock {
  LatchStyle style;
  Handlers handlers;
  int positions;  // positions that latch
  int counted;    // positions 0..counted-1 form the answer
  Ints state;
  Objects overlays;
  std::array<LatchOrder, 2> orders;
  OpenFlag guard;
  OpenFlag lastStepNeeds;  // the last step also needs this flag at 1 (null: no such condition)
  const char* reset;       // scheduled reset, once all counted positions latched off the order
  double resetDelay;
  Sound sound;
};

inline constexpr std::array<LatchLock, 3> kLatchLocks{{
    {LatchStyle::CandleRow, {{{"Push_Candle_%d", 1, 6}}}, 6, 6, &Self::Candle_In, &Self::Candle_Go,
     {{{&Self::Candle_Answer, &Self::buttonNo}, {}}}, &MoveManager::t1open, nullptr, "Candle_Miss", 0.38,
     &Self::fire},
    {LatchStyle::PushIn, {{{"APush_Osikomi1_%d", 1, 4}, {"Push_Osikomi1_%d", 5, 6}}}, 6, 4, &Self::Osikomi1_In,
     &Self::Osikomi1_Go, {{{&Self::Osikomi1_AnswerA, &Self::buttonNo}, {&Self::Osikomi1_AnswerB, &Self::buttonNo2}}},
     &MoveManager::t4open, nullptr, "Osikomi1_Miss", 0.2, &Self::Ki_Oto},
    {LatchStyle::PushIn, {{{"APush_Osikomi2_%d", 1, 4}}}, 4, 4, &Self::Osikomi2_In, &Self::Osikomi2_Go,
     {{{&Self::Osikomi2_Answer, &Self::buttonNo}, {}}}, &MoveManager::t12open, &MoveManager::t13open,
     "Osikomi2_Miss", 0.2, &Self::Ki_Oto},
}};

// ---- Sink-button panels ----------------------------------------------------
// A tap sinks the button for 0.2 s; the value follows the press sequence.
enum class SinkRule {
  Sequence,      // the sequence rule over `answer`
  ThreeAfterTwo, // every button alike: 3 when the value was 2, else 0 (no opener tests it)
};

struct SinkPanel {
  Handlers handlers;
  int buttons;
  Objects overlays;
  const char* returnOp;
  OpenFlag guard;  // covers the sunk picture and the sound, not the value
  Sound sound;
  SinkRule rule;
  Ints answer;  // button numbers counted from 1
  int length;   // presses in the sequence
};

inline constexpr std::array<SinkPanel, 4> kSinkPanels{{
    {{{{"APush_Tika1_%d", 1, 3}}}, 3, &Self::Tika1_Go, "TIKA1_MODORU", &MoveManager::t10open, &Self::Suzu_Oto,
     SinkRule::Sequence, &Self::Tika1_Answer, 6},
    {{{{"AAPush_Tika2_%d", 1, 3}}}, 3, &Self::Tika2_Go, "TIKA2_MODORU", &MoveManager::t16open, &Self::push2,
     SinkRule::Sequence, &Self::Tika2_Answer, 6},
    {{{{"AAPush_Tika3_%d", 1, 2}}}, 2, &Self::Tika3_Go, "TIKA3_MODORU", &MoveManager::t22open, &Self::push1,
     SinkRule::Sequence, &Self::Tika3_Answer, 5},
    {{{{"Push_Tika4_%d", 1, 6}}}, 6, &Self::Tika4_Go, "TIKA4_MODORU", &MoveManager::t1open, &Self::push1,
     SinkRule::ThreeAfterTwo, nullptr, 0},
}};

// ---- Button-pass panels ----------------------------------------------------
// A keypad with one display: a press shows that button's picture for 0.2 s
// (presses meanwhile are dropped); the value follows the press sequence. No
// guard flag.
struct ButtonPassPanel {
  Handlers handlers;
  int buttons;
  DisplayImage display;
  Sprites pictures;  // 0 idle, k the press picture of button k
  const char* returnOp;
  Sound sound;
  Ints answer;  // button numbers counted from 1
  int length;
};

inline constexpr std::array<ButtonPassPanel, 3> kButtonPassPanels{{
    {{{{"Button1_%d", 1, 1}, {"ButtonPass1_%d", 2, 2}}}, 2, &Self::Button1_Go, &Self::Button1_Sp, "Button1_MODORU",
     &Self::push1, &Self::Button1_Answer, 5},
    {{{{"AButtonPass2_%d", 1, 4}}}, 4, &Self::Button2_Go, &Self::Button2_Sp, "Button2_MODORU", &Self::push1,
     &Self::Button2_Answer, 5},
    {{{{"AAButtonPass3_%d", 1, 2}}}, 2, &Self::Button3_Go, &Self::Button3_Sp, "ButtonPass3_MODORU", &Self::push1,
     &Self::Button3_Answer, 6},
}};

// The sequence rule: a press of `button` extends a partial match of length
// `value` by one when it is the next press of `answer` (first `length`
// entries); otherwise the value falls to 1 when it is the sequence's first
// press, else to 0. A press after completion starts over.
int sequenceStep(const std::vector<int>& answer, int length, int value, int button);

void show(const std::vector<SceneObject*>& objects, int i, bool on);

}  // namespace er::locks
