#pragma once
// The tables behind ItemManager: which field is which item, slot, cover,
// pickup object, flag-driven object, coin puzzle, item use and zoom rule.
// Member pointers, so the per-frame step and the handlers work on fields
// directly and nothing is looked up by name after the binding table is built.
#include <array>
#include <cstdint>
#include <vector>

#include "core/checked_index.hpp"
#include "core/scene_object.hpp"
#include "items/item_manager.hpp"
#include "model/move_manager.hpp"
#include "model/room_int.hpp"

namespace er::items {

using M = ItemManagerBehaviour;
using IntField = int M::*;
using IntArrayField = std::vector<int> M::*;
using ObjectArrayField = std::vector<SceneObject*> M::*;
using ClipField = Clip* M::*;
using RoomField = RoomInt;

// ---- Inventory slots -------------------------------------------------------

// One inventory slot: where the frame sits over it and the items of its
// stages. Its icon and pictures are at its index of slotIcons and
// slotPictures; picture elements: 0 empty, 1-3 stages, 4 the combined stage 1,
// 5 and 6 the bonus stages.
struct Slot {
  float frameX, frameY;
  std::array<int, 3> stages;       // main game: items k, k+10, k+20
  std::array<int, 2> bonusStages;  // bonus area: items 30+k and 40+k (0: none)
  IntField combined;               // main game: stage 1 shows its combined picture while this is 1
  int combinedZoom;                // ... and its zoom picture is this element of zoomPictures
  bool bonusKeepsPicture;          // bonus: with stage 2 but not stage 1 the icon keeps its picture
};

inline constexpr int kEmptyPicture = 0;
inline constexpr int kCombinedPicture = 4;
inline constexpr int kBonusPicture1 = 5;
inline constexpr int kBonusPicture2 = 6;

inline constexpr std::array<Slot, M::kSlots> kSlotRows = {{
    {-143, -264, {1, 11, 21}, {31, 41}, nullptr, 0, true},
    {-72, -264, {2, 12, 22}, {32, 42}, nullptr, 0, true},
    {0, -264, {3, 13, 23}, {33, 43}, nullptr, 0, false},
    {72, -264, {4, 14, 24}, {34, 44}, &M::items4And5Combined, 59, false},
    {143, -264, {5, 15, 25}, {35, 45}, nullptr, 0, false},
    {-143, -339, {6, 16, 26}, {36, 0}, nullptr, 0, false},
    {-72, -339, {7, 17, 27}, {37, 0}, nullptr, 0, false},
    {0, -339, {8, 18, 28}, {38, 0}, nullptr, 0, false},
    {72, -339, {9, 19, 29}, {39, 0}, nullptr, 0, false},
    {143, -339, {10, 20, 30}, {40, 0}, &M::items10And14Combined, 58, false},
}};

// Where the frame rests with nothing selected.
inline constexpr float kFrameRestX = 300, kFrameRestY = -252;

// ---- Slot covers -----------------------------------------------------------

// A cover's condition: a spent item (a flag), an item lying in a coin puzzle
// (or the puzzle solved), an item in a panel holder, or a room flag.
struct Cover {
  enum class Kind : std::uint8_t { Never, Flag, BothFlags, CoinHolds, PanelElement, RoomFlag };
  Kind kind = Kind::Never;
  IntField flag = nullptr;        // Flag, BothFlags
  IntField flag2 = nullptr;       // BothFlags
  int puzzle = 0;                 // CoinHolds: coin puzzle 1..4 ...
  int value = 0;                  // ... holds this value, or ...
  RoomField room{};               // ... this open flag is 1; RoomFlag: this flag is 1
  IntArrayField panel = nullptr;  // PanelElement: element `value` of this holder is 1
};

constexpr Cover never() { return {}; }
constexpr Cover flag(IntField f) { return {Cover::Kind::Flag, f}; }
constexpr Cover both(IntField a, IntField b) { return {Cover::Kind::BothFlags, a, b}; }
constexpr Cover coin(int puzzle, int value, RoomField open) {
  return {Cover::Kind::CoinHolds, nullptr, nullptr, puzzle, value, open};
}
constexpr Cover panel(IntArrayField holder, int element) {
  return {Cover::Kind::PanelElement, nullptr, nullptr, 0, element, {}, holder};
}
constexpr Cover room(RoomField f) { return {Cover::Kind::RoomFlag, nullptr, nullptr, 0, 0, f}; }

// Per slot: the cover while stage 2 is not picked up, and while it is (main
// game: until stage 3 is picked up, which uncovers the slot for good).
struct CoverRow {
  Cover beforeStage2, withStage2;
};

inline constexpr std::array<CoverRow, M::kSlots> kMainCovers = {{
    {flag(&M::fireLit), coin(2, 1, RoomInt::open(13))},
    {flag(&M::lampItem1In), coin(2, 2, RoomInt::open(13))},
    {flag(&M::lampItem2In), coin(2, 3, RoomInt::open(13))},
    {flag(&M::keyUsed), flag(&M::items10And14Combined)},
    {flag(&M::items4And5Combined), flag(&M::candleUsed)},
    {coin(1, 1, RoomInt::open(7)), panel(&M::panelHolder1, 0)},
    {coin(1, 2, RoomInt::open(7)), panel(&M::panelHolder1, 1)},
    {coin(1, 3, RoomInt::open(7)), room(RoomInt::of(&MoveManager::door))},
    {flag(&M::paperUsed), never()},
    {both(&M::screw1Used, &M::screw2Used), never()},
}};

// Bonus area: slots 6 to 10 have a single stage, so only the first column applies.
inline constexpr std::array<CoverRow, M::kSlots> kBonusCovers = {{
    {panel(&M::panelHolder2, 0), coin(3, 3, RoomInt::open(23))},
    {panel(&M::panelHolder2, 1), never()},
    {coin(4, 1, RoomInt::open(20)), room(RoomInt::open(24))},
    {coin(4, 2, RoomInt::open(20)), never()},
    {coin(4, 3, RoomInt::open(20)), never()},
    {coin(4, 4, RoomInt::open(20)), never()},
    {flag(&M::iceBlockUsed), never()},
    {flag(&M::bonusKeyUsed), never()},
    {coin(3, 1, RoomInt::open(23)), never()},
    {coin(3, 2, RoomInt::open(23)), never()},
}};

// ---- Flag-driven objects ---------------------------------------------------

// Objects shown while a flag is 1, in drawing order: row r's objects are
// flagObjects[r] (screwObjects[r] for the screws).
struct FlagObjects {
  IntField flag;
  std::array<const char*, M::kObjectsPerFlag> names;  // the objects' field names; unused entries null
};

inline constexpr std::array<FlagObjects, M::kFlagRows> kFlagObjects = {{
    {&M::scribbleShown, {"Rakugaki_Go"}},
    {&M::handle1Shown, {"Totte_Go", "TotteHiki_Go"}},
    {&M::handle2Shown, {"Totte2_Go", "Totte2Hiki_Go"}},
    {&M::wineShown, {"Wine_Go", "WineHiki_Go"}},
    {&M::pliersShown, {"Penti_Go", "PentiHiki_Go"}},
    {&M::fireLit, {"Fire_Go", "FireHiki_Go"}},
    {&M::bonusFireShown, {"Fire2_Go", "Fire2Hiki_Go"}},
    {&M::stainShown, {"Yogore_Go", "YogoreHiki_Go"}},
    {&M::lampItem1In, {"Tama_Go", "TamaHiki_Go"}},
    {&M::lampItem2In, {"Tama2_Go", "Tama2Hiki_Go"}},
    {&M::items4And5Combined, {"Tama3_Go", "Tama3Hiki_Go"}},
    {&M::paperUsed, {"Tama4_Go", "Tama4Hiki_Go"}},
    {&M::items10And14Combined, {"Tama5_Go", "Tama5Hiki_Go"}},
    {&M::candleUsed, {"Tama6_Go", "Tama6Hiki_Go", "Tama6Hiki_Go2"}},
    {&M::nailDriven, {"Tama7_Go", "Tama7Hiki_Go"}},  // the nail object is shown by the timed use
    {&M::iceBlockUsed, {"Tama8_Go", "Tama8Hiki_Go"}},
    {&M::spareFlag9, {"Tama9_Go", "Tama9Hiki_Go"}},
    {&M::spareFlag10, {"Tama10_Go", "Tama10Hiki_Go"}},
    {&M::spareFlag11, {"Tama11_Go", "Tama11Hiki_Go"}},
    {&M::spareFlag12, {"Tama12_Go", "Tama12Hiki_Go"}},
    {&M::spareFlag13, {"Tama13_Go", "Tama13Hiki_Go"}},
    {&M::spareFlag14, {"Tama14_Go", "Tama14Hiki_Go"}},
    {&M::spareFlag15, {"Tama15_Go", "Tama15Hiki_Go"}},
    {&M::spareFlag16, {"Tama16_Go", "Tama16Hiki_Go"}},
    {&M::spareFlag17, {"Tama17_Go", "Tama17Hiki_Go"}},
    {&M::spareFlag18, {"Tama18_Go", "Tama18Hiki_Go"}},
    {&M::spareFlag19, {"Tama19_Go", "Tama19Hiki_Go"}},
    {&M::spareFlag20, {"Tama20_Go", "Tama20Hiki_Go"}},
}};

// The panel holders' objects (after the flag objects above) ...
struct HolderObjects {
  IntArrayField holder;
  ObjectArrayField objects, wideObjects;
};
inline constexpr std::array<HolderObjects, 2> kHolderObjects = {{
    {&M::panelHolder1, &M::panel1Objects, &M::panel1WideObjects},
    {&M::panelHolder2, &M::panel2Objects, &M::panel2WideObjects},
}};

// ... and the screws, last.
inline constexpr std::array<FlagObjects, M::kScrewRows> kScrewObjects = {{
    {&M::screw1Used, {"Nezi_Go", "NeziHiki_Go"}},
    {&M::screw2Used, {"Nezi2_Go", "Nezi2Hiki_Go"}},
}};

// ---- Saved progress ----------------------------------------------------------

// The progress flags in the order of their keys after the 45 item states
// (the panel holders' six elements follow, then kSavedTail), each beside the
// data's name of its field. The same fields are the ones All clears.
inline constexpr std::array<IntField, 32> kSavedFlags = {
    &M::shelf1Flag,            // "tanaopen_In"
    &M::shelf2Flag,            // "tanaopen2_In"
    &M::keyUsed,               // "key_In"
    &M::bonusKeyUsed,          // "key2_In"
    &M::fireLit,               // "fire_In"
    &M::bonusFireShown,        // "fire2_In"
    &M::water1Flag,            // "water_In"
    &M::water2Flag,            // "water2_In"
    &M::stainShown,            // "yogore_In"
    &M::handle1Shown,          // "totte_In"
    &M::handle2Shown,          // "totte2_In"
    &M::spareCandleFlag,       // "candle_In"
    &M::lampItem1In,           // "tama_In"
    &M::lampItem2In,           // "tama2_In"
    &M::items4And5Combined,    // "tama3_In"
    &M::paperUsed,             // "tama4_In"
    &M::items10And14Combined,  // "tama5_In"
    &M::candleUsed,            // "tama6_In"
    &M::nailDriven,            // "tama7_In"
    &M::iceBlockUsed,          // "tama8_In"
    &M::spareFlag9,            // "tama9_In"
    &M::spareFlag10,           // "tama10_In"
    &M::spareFlag11,           // "tama11_In"
    &M::spareFlag12,           // "tama12_In"
    &M::spareFlag13,           // "tama13_In"
    &M::spareFlag14,           // "tama14_In"
    &M::spareFlag15,           // "tama15_In"
    &M::spareFlag16,           // "tama16_In"
    &M::spareFlag17,           // "tama17_In"
    &M::spareFlag18,           // "tama18_In"
    &M::spareFlag19,           // "tama19_In"
    &M::spareFlag20,           // "tama20_In"
};
inline constexpr std::size_t kNumberedFlag1 = 12;  // lampItem1In; "tama<n>_In" follows at kNumberedFlag1 + n - 1
static_assert(kSavedFlags[kNumberedFlag1] == &M::lampItem1In && kSavedFlags[kNumberedFlag1 + 19] == &M::spareFlag20);
inline constexpr std::array<IntArrayField, 2> kSavedHolders = {&M::panelHolder1, &M::panelHolder2};
inline constexpr int kHolderSize = 3;
inline constexpr std::array<IntField, 7> kSavedTail = {
    &M::scribbleShown, &M::screw1Used,     &M::screw2Used, &M::wineShown,
    &M::pliersShown,   &M::sparePaperFlag, &M::bonusMode,
};

// ---- Coin puzzles ------------------------------------------------------------

// A slot that may put its item into a coin puzzle: the value it leaves in a
// position, and the item that must have been picked up (0: none).
struct CoinSlot {
  int slot = 0, value = 0, requiredItem = 0;
};

// Puzzle p's pictures are coinPictures[p-1].
struct CoinPuzzle {
  IntArrayField positions;
  ObjectArrayField images;
  int count;  // positions
  std::array<CoinSlot, 4> slots;
  ClipField sound;
  RoomField openFlag;  // a solved puzzle is frozen
};

inline constexpr std::array<CoinPuzzle, M::kCoinPuzzleCount> kCoinPuzzles = {{
    {&M::coinPositions1, &M::coinImages1, 3, {{{6, 1, 0}, {7, 2, 0}, {8, 3, 0}}}, &M::woodClip, RoomInt::open(7)},
    {&M::coinPositions2, &M::coinImages2, 3, {{{1, 1, 11}, {2, 2, 12}, {3, 3, 13}}}, &M::pressClip, RoomInt::open(13)},
    {&M::coinPositions3, &M::coinImages3, 3, {{{9, 1, 39}, {10, 2, 40}, {1, 3, 41}}}, &M::pressClip, RoomInt::open(23)},
    {&M::coinPositions4,
     &M::coinImages4,
     4,
     {{{3, 1, 0}, {4, 2, 0}, {5, 3, 0}, {6, 4, 0}}},
     &M::pressClip,
     RoomInt::open(20)},
}};

// ---- Item uses ---------------------------------------------------------------

// A flag that an item use sets: an integer field, or an element of a holder.
struct UseFlag {
  IntField field = nullptr;
  IntArrayField holder = nullptr;
  int element = 0;
};

// One way an item use can apply: its flag still 0, this slot selected, and
// (where given) this field 1.
struct UseBranch {
  UseFlag flag;
  int slot = 0;
  IntField needs = nullptr;
  int needsItem = 0;  // and (where given) this item picked up
};

struct ItemUse {
  const char* handler;
  std::array<UseBranch, 2> branches;  // tried in order; the second may be empty (slot 0)
  ClipField sound;
};

inline constexpr std::array kItemUses = {
    ItemUse{"AFire", {{{{&M::fireLit}, 1}}}, &M::fireClip},
    ItemUse{"ALight_ari", {{{{&M::lampItem1In}, 2}, {{&M::lampItem2In}, 3}}}, &M::pressClip},
    ItemUse{"AKey", {{{{&M::keyUsed}, 4, &M::items4And5Combined}}}, &M::unlockClip},
    ItemUse{"AKey2", {{{{&M::bonusKeyUsed}, 8}}}, &M::unlockClip},
    ItemUse{"ACandle", {{{{&M::candleUsed}, 5, nullptr, 15}}}, &M::woodClip},
    ItemUse{"AKami", {{{{&M::paperUsed}, 9}}}, &M::pencilClip},
    ItemUse{"ANezi", {{{{&M::screw1Used}, 10, &M::items10And14Combined}}}, &M::pressClip},
    ItemUse{"ANezi2", {{{{&M::screw2Used}, 10, &M::items10And14Combined}}}, &M::pressClip},
    ItemUse{"AAKori", {{{{&M::iceBlockUsed}, 7}}}, &M::pressClip},
    ItemUse{"AAPanel_ari",
            {{{{nullptr, &M::panelHolder1, 0}, 6, nullptr, 16}, {{nullptr, &M::panelHolder1, 1}, 7, nullptr, 17}}},
            &M::pressClip},
    ItemUse{
        "AAPanel2_ari", {{{{nullptr, &M::panelHolder2, 0}, 1}, {{nullptr, &M::panelHolder2, 1}, 2}}}, &M::pressClip},
};

// ---- Zoom view -----------------------------------------------------------------

// Zoom pictures beyond the 45 items.
inline constexpr int kZoomItem42Opened = 55;  // item 42 opened; the next tap hands over item 43
inline constexpr int kZoomItem1Emptied = 56;  // item 1 with item 4 taken out
inline constexpr int kZoomItem1Opened = 57;   // item 1 opened; the next tap hands over item 4
inline constexpr int kZoomItems10And14 = 58;  // items 10 and 14 combined
inline constexpr int kZoomItems4And5 = 59;    // items 4 and 5 combined

// A tap on the zoom picture: the first rule whose picture is shown and whose
// conditions hold applies.
struct ZoomRule {
  enum class Need : std::int8_t { None, Held, NotHeld };
  int shown;                // element of zoomPictures shown
  int slot = 0;             // selected slot required (0: any)
  int item = 0;             // an item number (0: none)
  Need need = Need::None;   // state of `item`
  IntField sets = nullptr;  // flag set to 1
  int picture = 0;          // element shown afterwards
  ClipField sound = nullptr;
  int pickUp = 0;  // item handed over (its pickup plays its own sound)
};

inline constexpr std::array<ZoomRule, 9> kZoomRules = {{
    {4, 5, 0, ZoomRule::Need::None, &M::items4And5Combined, kZoomItems4And5, &M::pickupClip},
    {5, 4, 0, ZoomRule::Need::None, &M::items4And5Combined, kZoomItems4And5, &M::pickupClip},
    {10, 4, 14, ZoomRule::Need::Held, &M::items10And14Combined, kZoomItems10And14, &M::pickupClip},
    {14, 10, 10, ZoomRule::Need::Held, &M::items10And14Combined, kZoomItems10And14, &M::pickupClip},
    {1, 0, 4, ZoomRule::Need::NotHeld, nullptr, kZoomItem1Opened, &M::cushionClip},
    {1, 0, 4, ZoomRule::Need::Held, nullptr, kZoomItem1Emptied, &M::cushionClip},
    {kZoomItem1Opened, 0, 0, ZoomRule::Need::None, nullptr, kZoomItem1Emptied, nullptr, 4},
    {42, 0, 43, ZoomRule::Need::NotHeld, nullptr, kZoomItem42Opened, &M::cushionClip},
    {kZoomItem42Opened, 0, 0, ZoomRule::Need::None, nullptr, 43, nullptr, 43},
}};

// ---- Helpers -----------------------------------------------------------------

// Item n (1..45) has been picked up.
inline bool held(const M& m, int item) {
  return item >= 1 && item <= M::kItems && m.pickedUp[static_cast<std::size_t>(item)] == 1;
}
// An open flag of MoveManager, 0 without one.
inline int roomFlag(const MoveManager* move, RoomField f) { return move && f ? f.in(*move) : 0; }

}  // namespace er::items
