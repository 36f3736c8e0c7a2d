#pragma once
// The locks (class Locks, the behaviour "ButtonPassManager") as rows of one
// table per kind. The code of each kind (picture_cycle_locks.cpp,
// lamp_panels.cpp, latch_locks.cpp, sequence_locks.cpp) reads only these rows. The rows are written by
// tools/content from the lock descriptions (tools/content/locks/*.json), into
// generated/lock_rows.inc; adding or changing a lock is a change of its
// description, never of the code.
#include <array>
#include <cstddef>
#include <vector>

#include "core/checked_index.hpp"
#include "locks/button_pass_manager.hpp"
#include "model/item_manager.hpp"
#include "model/move_manager.hpp"
#include "model/room_int.hpp"

namespace er::locks {

using Self = Locks;
using Objects = std::vector<SceneObject*> Self::*;
using Sprites = std::vector<Sprite*> Self::*;
using Ints = std::vector<int> Self::*;
using Value = int Self::*;
using Sound = Clip* Self::*;
using DisplayImage = SceneObject* Self::*;
using OpenFlag = RoomInt;  // an open flag of MoveManager, by its lock number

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
  OpenFlag lastStepNeeds;  // the last step also needs this flag at 1 (empty: no such condition)
  const char* reset;       // scheduled reset, once all counted positions latched off the order
  double resetDelay;
  Sound sound;
};

// ---- Sink-button panels ----------------------------------------------------
// A tap sinks the button for 0.2 s; the value follows the press sequence.
enum class SinkRule {
  Sequence,       // the sequence rule over `answer`
  ThreeAfterTwo,  // every button alike: 3 when the value was 2, else 0 (no opener tests it)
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

#include "generated/lock_rows.inc"

// The sequence rule: a press of `button` extends a partial match of length
// `value` by one when it is the next press of `answer` (first `length`
// entries); otherwise the value falls to 1 when it is the sequence's first
// press, else to 0. A press after completion starts over.
int sequenceStep(const std::vector<int>& answer, int length, int value, int button);

void show(const std::vector<SceneObject*>& objects, int i, bool on);

}  // namespace er::locks
