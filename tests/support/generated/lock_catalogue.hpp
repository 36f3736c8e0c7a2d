// Written by tools/content from the lock descriptions (tools/content/locks/*.json); do not edit.

#pragma once
// Every lock as its description gives it, by the names the scene data, the
// console and the save use.
#include <array>

namespace er::test {

enum class LockKind { Dial, Colour, Lamps, Candles, PushIn, Sink, Keypad, Coins };

struct LockInputs {
  const char* pattern = nullptr;  // one %d: the position counted from 1
  int first = 0, last = 0;
};

struct LockEntry {
  const char* name;       // the lock's field prefix
  LockKind kind;
  std::array<LockInputs, 2> inputs;
  int positions;          // positions, lamps or buttons
  int cycle;              // pictures in a position's cycle (dial and colour locks)
  const char* guard;      // MoveManager open flag that stops it (nullptr: none)
  const char* sound;      // ButtonPassManager clip field of a tap
  std::array<const char*, 2> answers;  // ButtonPassManager answer fields
  int fullValue;          // the lock value a whole input of the answer leaves
  const char* scheduled;  // the reset or return it schedules (nullptr: none)
  const char* opener;     // MoveManager handler of its opener (nullptr: none)
  const char* openFlag;   // the flag its opener sets
  const char* panelView;  // the view its controls lie in (nullptr: none)
  const char* controls;   // its controls are <controls>_Btn<n> (nullptr: on no plate)
  int coinPuzzle;         // coin puzzles: the puzzle's number
};

inline constexpr std::array<LockEntry, 31> kLockCatalogue{{
    {"Change1", LockKind::Dial, {{{"APush_Change1_%d", 1, 3}}}, 3, 3, "t6open", "push2", {"Change1_Answer", nullptr}, 1, nullptr, "AButton_Pass_Open6", "t6open", "BOUSIPASS", "Change1", 0},
    {"Change2", LockKind::Dial, {{{"AAPush_Change2_%d", 1, 3}}}, 3, 10, "t15open", "push2", {"Change2_Answer", nullptr}, 1, nullptr, "AButton_Pass_Open15", "t15open", "SUZIPASS", "Change2", 0},
    {"Change3", LockKind::Dial, {{{"Push_Change3_%d", 1, 4}}}, 4, 6, "t1open", "push1", {"Change3_Answer", nullptr}, 1, nullptr, "AButton_Pass_Open1", "t1open", "KOHIPASS", "Change3", 0},
    {"Change4", LockKind::Dial, {{{"Push_Change4_%d", 1, 4}}}, 4, 6, "t1open", "push1", {"Change4_Answer", nullptr}, 1, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    {"Change5", LockKind::Dial, {{{"Push_Change5_%d", 1, 4}}}, 4, 6, "t1open", "push1", {"Change5_Answer", nullptr}, 1, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    {"Iroiro1", LockKind::Colour, {{{"APush_Iroiro1_%d", 1, 3}}}, 3, 4, "t1open", "Ki_Oto", {"Iroiro1_Answer", nullptr}, 1, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    {"Iroiro2", LockKind::Colour, {{{"APush_Iroiro2_%d", 1, 3}}}, 3, 10, "t2open", "Ki_Oto", {"Iroiro2_Answer", nullptr}, 1, nullptr, "AButton_Pass_Open2", "t2open", "RISUPASS", "Iroiro2", 0},
    {"Iroiro3", LockKind::Colour, {{{"APush_Iroiro3_%d", 1, 4}}}, 4, 4, "t9open", "push1", {"Iroiro3_Answer", nullptr}, 1, nullptr, "AButton_Pass_Open9", "t9open", "CANDLEPASS", "Iroiro3", 0},
    {"Iroiro4", LockKind::Colour, {{{"Push_Iroiro4_%d", 1, 4}}}, 4, 6, "t1open", "push1", {"Iroiro4_Answer", nullptr}, 1, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    {"Iroiro5", LockKind::Colour, {{{"Push_Iroiro5_%d", 1, 4}}}, 4, 6, "t1open", "push1", {"Iroiro5_Answer", nullptr}, 1, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    {"Iroiro6", LockKind::Colour, {{{"Push_Iroiro6_%d", 1, 4}}}, 4, 6, "t1open", "push1", {"Iroiro6_Answer", nullptr}, 1, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    {"Tentou1", LockKind::Lamps, {{{"APush_Tentou1_%d", 1, 6}}}, 6, 0, "t8open", "push1", {"Tentou1_Answer", nullptr}, 1, nullptr, "AButton_Pass_Open8", "t8open", "DENKIPASS", "Tentou1", 0},
    {"Tentou2", LockKind::Lamps, {{{"APush_Tentou2_%d", 1, 8}}}, 8, 0, "t11open", "push2", {"Tentou2_Answer", nullptr}, 1, nullptr, "AButton_Pass_Open11", "t11open", "HANAPASS", "Tentou2", 0},
    {"Tentou3", LockKind::Lamps, {{{"APush_Tentou3_%d", 1, 6}}}, 6, 0, "t14open", "push2", {"Tentou3_Answer", nullptr}, 1, nullptr, "AButton_Pass_Open14", "t14open", "IEPASS", "Tentou3", 0},
    {"Tentou4", LockKind::Lamps, {{{"AAPush_Tentou4_%d", 1, 6}}}, 6, 0, "t17open", "push2", {"Tentou4_Answer", nullptr}, 1, nullptr, "AButton_Pass_Open17", "t17open", "OMWINEPASS", "Tentou4", 0},
    {"Tentou5", LockKind::Lamps, {{{"AAPush_Tentou5_%d", 1, 8}}}, 8, 0, "t18open", "push2", {"Tentou5_Answer", nullptr}, 1, nullptr, "AAAAAButton_Pass_Open18", "t18open", "OMMADOPASS", "Tentou5", 0},
    {"Tentou6", LockKind::Lamps, {{{"AAPush_Tentou6_%d", 1, 5}}}, 5, 0, "t19open", "Ki_Oto", {"Tentou6_Answer", nullptr}, 1, nullptr, "AAAAAButton_Pass_Open19", "t19open", "OMNIKUPASS", "Tentou6", 0},
    {"Candle", LockKind::Candles, {{{"Push_Candle_%d", 1, 6}}}, 6, 0, "t1open", "fire", {"Candle_Answer", nullptr}, 6, "Candle_Miss", nullptr, nullptr, nullptr, nullptr, 0},
    {"Osikomi1", LockKind::PushIn, {{{"APush_Osikomi1_%d", 1, 4}, {"Push_Osikomi1_%d", 5, 6}}}, 6, 0, "t4open", "Ki_Oto", {"Osikomi1_AnswerA", "Osikomi1_AnswerB"}, 4, "Osikomi1_Miss", "AButton_Pass_Open4", "t4open", "BOUPASS", "Osikomi1", 0},
    {"Osikomi2", LockKind::PushIn, {{{"APush_Osikomi2_%d", 1, 4}}}, 4, 0, "t12open", "Ki_Oto", {"Osikomi2_Answer", nullptr}, 4, "Osikomi2_Miss", "AButton_Pass_Open12", "t12open", "CAKEPASS2", "Osikomi2", 0},
    {"Tika1", LockKind::Sink, {{{"APush_Tika1_%d", 1, 3}}}, 3, 0, "t10open", "Suzu_Oto", {"Tika1_Answer", nullptr}, 6, "TIKA1_MODORU", "AButton_Pass_Open10", "t10open", "POSTPASS", "Tika1", 0},
    {"Tika2", LockKind::Sink, {{{"AAPush_Tika2_%d", 1, 3}}}, 3, 0, "t16open", "push2", {"Tika2_Answer", nullptr}, 6, "TIKA2_MODORU", "AButton_Pass_Open16", "t16open", "LASTPASS", "Tika2", 0},
    {"Tika3", LockKind::Sink, {{{"AAPush_Tika3_%d", 1, 2}}}, 2, 0, "t22open", "push1", {"Tika3_Answer", nullptr}, 5, "TIKA3_MODORU", "AAAAAButton_Pass_Open22", "t22open", "OMIEPASS", "Tika3", 0},
    {"Tika4", LockKind::Sink, {{{"Push_Tika4_%d", 1, 6}}}, 6, 0, "t1open", "push1", {nullptr, nullptr}, 0, "TIKA4_MODORU", nullptr, nullptr, nullptr, nullptr, 0},
    {"Button1", LockKind::Keypad, {{{"Button1_%d", 1, 1}, {"ButtonPass1_%d", 2, 2}}}, 2, 0, nullptr, "push1", {"Button1_Answer", nullptr}, 5, "Button1_MODORU", "AButton_Pass_Open3", "t3open", "LIGHTPASS", "Button1", 0},
    {"Button2", LockKind::Keypad, {{{"AButtonPass2_%d", 1, 4}}}, 4, 0, nullptr, "push1", {"Button2_Answer", nullptr}, 5, "Button2_MODORU", "AButton_Pass_Open5", "t5open", "CAKEPASS", "ButtonPass2", 0},
    {"Button3", LockKind::Keypad, {{{"AAButtonPass3_%d", 1, 2}}}, 2, 0, nullptr, "push1", {"Button3_Answer", nullptr}, 6, "ButtonPass3_MODORU", "AAAAAButton_Pass_Open21", "t21open", "OMKUTUPASS", "ButtonPass3", 0},
    {"Coins1", LockKind::Coins, {{{}}}, 0, 0, nullptr, nullptr, {nullptr, nullptr}, 0, nullptr, "AButton_Pass_Open7", "t7open", "PREPASS", nullptr, 1},
    {"Coins2", LockKind::Coins, {{{}}}, 0, 0, nullptr, nullptr, {nullptr, nullptr}, 0, nullptr, "AButton_Pass_Open13", "t13open", "COINPASS", nullptr, 2},
    {"Coins3", LockKind::Coins, {{{}}}, 0, 0, nullptr, nullptr, {nullptr, nullptr}, 0, nullptr, "AAAAAButton_Pass_Open23", "t23open", "OMHOSIPASS", nullptr, 3},
    {"Coins4", LockKind::Coins, {{{}}}, 0, 0, nullptr, nullptr, {nullptr, nullptr}, 0, nullptr, "AAAAAButton_Pass_Open20", "t20open", "OMCOINPASS", nullptr, 4},
}};

// Every opener: what it reads, what it opens and what it does besides.
struct OpenerEntry {
  const char* lock;      // the description it is part of
  const char* handler;   // MoveManager handler
  int value;             // the lock value it opens at (0: a coin puzzle)
  bool eitherValue;      // the value may also come in buttonNo2
  int coinPuzzle;        // the coin puzzle it reads (0: none)
  std::array<const char*, 3> needs;  // ItemManager integers at 1, "Panel1_In" (both pieces) or an open flag
  const char* opened;    // the view it shows
  const char* flag;      // the open flag it sets
  const char* extra;     // "sliding_door", "stair_doors" or nullptr
};

inline constexpr std::array<OpenerEntry, 23> kOpenerCatalogue{{
    {"Change3", "AButton_Pass_Open1", 1, false, 0, {nullptr, nullptr, nullptr}, "KOHIPASSOPEN", "t1open", nullptr},
    {"Iroiro2", "AButton_Pass_Open2", 1, false, 0, {nullptr, nullptr, nullptr}, "RISUPASSOPEN", "t2open", nullptr},
    {"Button1", "AButton_Pass_Open3", 5, false, 0, {"tama_In", "tama2_In", nullptr}, "LIGHTPASSOPEN", "t3open", nullptr},
    {"Osikomi1", "AButton_Pass_Open4", 4, true, 0, {nullptr, nullptr, nullptr}, "BOUPASSOPEN", "t4open", nullptr},
    {"Button2", "AButton_Pass_Open5", 5, false, 0, {"key_In", nullptr, nullptr}, "CAKEPASSOPEN", "t5open", nullptr},
    {"Change1", "AButton_Pass_Open6", 1, false, 0, {"key_In", nullptr, nullptr}, "BOUSIPASSOPEN", "t6open", nullptr},
    {"Coins1", "AButton_Pass_Open7", 0, false, 1, {nullptr, nullptr, nullptr}, "MAE", "t7open", nullptr},
    {"Tentou1", "AButton_Pass_Open8", 1, false, 0, {nullptr, nullptr, nullptr}, "DENKIPASSOPEN", "t8open", nullptr},
    {"Iroiro3", "AButton_Pass_Open9", 1, false, 0, {"fire_In", nullptr, nullptr}, "CANDLEPASSOPEN", "t9open", nullptr},
    {"Tika1", "AButton_Pass_Open10", 6, false, 0, {"tama4_In", nullptr, nullptr}, "POSTPASSOPEN", "t10open", nullptr},
    {"Tentou2", "AButton_Pass_Open11", 1, false, 0, {nullptr, nullptr, nullptr}, "HANAPASSOPEN", "t11open", nullptr},
    {"Osikomi2", "AButton_Pass_Open12", 4, false, 0, {"t13open", nullptr, nullptr}, "CAKEPASSOPEN2", "t12open", nullptr},
    {"Coins2", "AButton_Pass_Open13", 0, false, 2, {nullptr, nullptr, nullptr}, "KAIDAN", "t13open", "stair_doors"},
    {"Tentou3", "AButton_Pass_Open14", 1, false, 0, {"tama6_In", nullptr, nullptr}, "IEPASSOPEN", "t14open", nullptr},
    {"Change2", "AButton_Pass_Open15", 1, false, 0, {"haveItem15", nullptr, nullptr}, "SUZIPASSOPEN", "t15open", nullptr},
    {"Tika2", "AButton_Pass_Open16", 6, false, 0, {"Panel1_In", nullptr, nullptr}, "LASTPASSOPEN", "t16open", nullptr},
    {"Tentou4", "AButton_Pass_Open17", 1, false, 0, {nullptr, nullptr, nullptr}, "OMWINEPASSOPEN", "t17open", nullptr},
    {"Tentou5", "AAAAAButton_Pass_Open18", 1, false, 0, {nullptr, nullptr, nullptr}, "OMMADOPASSOPEN", "t18open", nullptr},
    {"Tentou6", "AAAAAButton_Pass_Open19", 1, false, 0, {nullptr, nullptr, nullptr}, "OMNIKUPASSOPEN", "t19open", "sliding_door"},
    {"Coins4", "AAAAAButton_Pass_Open20", 0, false, 4, {nullptr, nullptr, nullptr}, "NIWADOOR", "t20open", nullptr},
    {"Button3", "AAAAAButton_Pass_Open21", 6, false, 0, {nullptr, nullptr, nullptr}, "OMKUTUPASSOPEN", "t21open", nullptr},
    {"Tika3", "AAAAAButton_Pass_Open22", 5, false, 0, {nullptr, nullptr, nullptr}, "OMIEPASSOPEN", "t22open", nullptr},
    {"Coins3", "AAAAAButton_Pass_Open23", 0, false, 3, {nullptr, nullptr, nullptr}, "OMHOSIPASSOPEN", "t23open", nullptr},
}};

}  // namespace er::test
