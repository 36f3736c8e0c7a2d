#pragma once
// The tables behind ItemManager: which field is which item, slot, cover,
// pickup object, flag-driven object, coin puzzle, item use and zoom rule.
// Member pointers, so the per-frame step and the handlers work on fields
// directly and nothing is looked up by name after the binding table is built.
#include <array>
#include <cstdint>
#include <vector>

#include "model/item_manager.hpp"
#include "core/checked_index.hpp"
#include "core/scene_object.hpp"
#include "model/move_manager.hpp"
#include "model/room_int.hpp"

namespace er::items {

using M = ItemManager;
using IntField = int M::*;
using ObjectField = SceneObject* M::*;
using IntArrayField = std::vector<int> M::*;
using ObjectArrayField = std::vector<SceneObject*> M::*;
using SpriteArrayField = std::vector<Sprite*> M::*;
using ClipField = Clip* M::*;
using RoomField = RoomInt;


// Pickup object of item n at index n-1 (Item38_Ari2 follows item 38 too).
inline constexpr std::array<ObjectField, M::kItems> kPickup = {
    &M::Item1_Ari,  &M::Item2_Ari,  &M::Item3_Ari,  &M::Item4_Ari,  &M::Item5_Ari,  &M::Item6_Ari,  &M::Item7_Ari,
    &M::Item8_Ari,  &M::Item9_Ari,  &M::Item10_Ari, &M::Item11_Ari, &M::Item12_Ari, &M::Item13_Ari, &M::Item14_Ari,
    &M::Item15_Ari, &M::Item16_Ari, &M::Item17_Ari, &M::Item18_Ari, &M::Item19_Ari, &M::Item20_Ari, &M::Item21_Ari,
    &M::Item22_Ari, &M::Item23_Ari, &M::Item24_Ari, &M::Item25_Ari, &M::Item26_Ari, &M::Item27_Ari, &M::Item28_Ari,
    &M::Item29_Ari, &M::Item30_Ari, &M::Item31_Ari, &M::Item32_Ari, &M::Item33_Ari, &M::Item34_Ari, &M::Item35_Ari,
    &M::Item36_Ari, &M::Item37_Ari, &M::Item38_Ari, &M::Item39_Ari, &M::Item40_Ari, &M::Item41_Ari, &M::Item42_Ari,
    &M::Item43_Ari, &M::Item44_Ari, &M::Item45_Ari,
};

// ---- Inventory slots -------------------------------------------------------

// One inventory slot: where the frame sits over it, the items of its stages,
// its icon and picture array. Picture elements: 0 empty, 1-3 stages, 4 the
// combined stage 1, 5 and 6 the bonus stages.
struct Slot {
  float frameX, frameY;
  std::array<int, 3> stages;       // main game: items k, k+10, k+20
  std::array<int, 2> bonusStages;  // bonus area: items 30+k and 40+k (0: none)
  ObjectField icon;
  SpriteArrayField pictures;
  IntField combined;       // main game: stage 1 shows its combined picture while this is 1
  int combinedZoom;        // ... and its zoom picture is this element of about_Item
  bool bonusKeepsPicture;  // bonus: with stage 2 but not stage 1 the icon keeps its picture
};

inline constexpr int kEmptyPicture = 0;
inline constexpr int kCombinedPicture = 4;
inline constexpr int kBonusPicture1 = 5;
inline constexpr int kBonusPicture2 = 6;

inline constexpr std::array<Slot, M::kSlots> kSlotRows = {{
    {-143, -264, {1, 11, 21}, {31, 41}, &M::Item1_Icon, &M::item1, nullptr, 0, true},
    {-72, -264, {2, 12, 22}, {32, 42}, &M::Item2_Icon, &M::item2, nullptr, 0, true},
    {0, -264, {3, 13, 23}, {33, 43}, &M::Item3_Icon, &M::item3, nullptr, 0, false},
    {72, -264, {4, 14, 24}, {34, 44}, &M::Item4_Icon, &M::item4, &M::tama3_In, 59, false},
    {143, -264, {5, 15, 25}, {35, 45}, &M::Item5_Icon, &M::item5, nullptr, 0, false},
    {-143, -339, {6, 16, 26}, {36, 0}, &M::Item6_Icon, &M::item6, nullptr, 0, false},
    {-72, -339, {7, 17, 27}, {37, 0}, &M::Item7_Icon, &M::item7, nullptr, 0, false},
    {0, -339, {8, 18, 28}, {38, 0}, &M::Item8_Icon, &M::item8, nullptr, 0, false},
    {72, -339, {9, 19, 29}, {39, 0}, &M::Item9_Icon, &M::item9, nullptr, 0, false},
    {143, -339, {10, 20, 30}, {40, 0}, &M::Item10_Icon, &M::item10, &M::tama5_In, 58, false},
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
  RoomField room{};              // ... this open flag is 1; RoomFlag: this flag is 1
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
    {flag(&M::keyUsed), flag(&M::tama5_In)},
    {flag(&M::tama3_In), flag(&M::candleUsed)},
    {coin(1, 1, RoomInt::open(7)), panel(&M::Panel1_In, 0)},
    {coin(1, 2, RoomInt::open(7)), panel(&M::Panel1_In, 1)},
    {coin(1, 3, RoomInt::open(7)), room(RoomInt::of(&MoveManager::door))},
    {flag(&M::paperUsed), never()},
    {both(&M::screw1Used, &M::screw2Used), never()},
}};

// Bonus area: slots 6 to 10 have a single stage, so only the first column applies.
inline constexpr std::array<CoverRow, M::kSlots> kBonusCovers = {{
    {panel(&M::Panel2_In, 0), coin(3, 3, RoomInt::open(23))},
    {panel(&M::Panel2_In, 1), never()},
    {coin(4, 1, RoomInt::open(20)), room(RoomInt::open(24))},
    {coin(4, 2, RoomInt::open(20)), never()},
    {coin(4, 3, RoomInt::open(20)), never()},
    {coin(4, 4, RoomInt::open(20)), never()},
    {flag(&M::tama8_In), never()},
    {flag(&M::bonusKeyUsed), never()},
    {coin(3, 1, RoomInt::open(23)), never()},
    {coin(3, 2, RoomInt::open(23)), never()},
}};

// ---- Flag-driven objects ---------------------------------------------------

// Objects shown while a flag is 1, in drawing order.
struct FlagObjects {
  IntField flag;
  std::array<ObjectField, 3> objects;  // unused entries null
  std::array<const char*, 3> names;    // the objects' field names, for the binding table
};

inline constexpr std::array<FlagObjects, 28> kFlagObjects = {{
    {&M::rakugaki_In, {&M::Rakugaki_Go}, {"Rakugaki_Go"}},
    {&M::totte_In, {&M::Totte_Go, &M::TotteHiki_Go}, {"Totte_Go", "TotteHiki_Go"}},
    {&M::totte2_In, {&M::Totte2_Go, &M::Totte2Hiki_Go}, {"Totte2_Go", "Totte2Hiki_Go"}},
    {&M::wine_In, {&M::Wine_Go, &M::WineHiki_Go}, {"Wine_Go", "WineHiki_Go"}},
    {&M::penti_In, {&M::Penti_Go, &M::PentiHiki_Go}, {"Penti_Go", "PentiHiki_Go"}},
    {&M::fireLit, {&M::Fire_Go, &M::FireHiki_Go}, {"Fire_Go", "FireHiki_Go"}},
    {&M::fire2_In, {&M::Fire2_Go, &M::Fire2Hiki_Go}, {"Fire2_Go", "Fire2Hiki_Go"}},
    {&M::yogore_In, {&M::Yogore_Go, &M::YogoreHiki_Go}, {"Yogore_Go", "YogoreHiki_Go"}},
    {&M::lampItem1In, {&M::Tama_Go, &M::TamaHiki_Go}, {"Tama_Go", "TamaHiki_Go"}},
    {&M::lampItem2In, {&M::Tama2_Go, &M::Tama2Hiki_Go}, {"Tama2_Go", "Tama2Hiki_Go"}},
    {&M::tama3_In, {&M::Tama3_Go, &M::Tama3Hiki_Go}, {"Tama3_Go", "Tama3Hiki_Go"}},
    {&M::paperUsed, {&M::Tama4_Go, &M::Tama4Hiki_Go}, {"Tama4_Go", "Tama4Hiki_Go"}},
    {&M::tama5_In, {&M::Tama5_Go, &M::Tama5Hiki_Go}, {"Tama5_Go", "Tama5Hiki_Go"}},
    {&M::candleUsed, {&M::Tama6_Go, &M::Tama6Hiki_Go, &M::Tama6Hiki_Go2}, {"Tama6_Go", "Tama6Hiki_Go", "Tama6Hiki_Go2"}},
    {&M::tama7_In, {&M::Tama7_Go, &M::Tama7Hiki_Go}, {"Tama7_Go", "Tama7Hiki_Go"}},  // Tama7_Go2 is shown by AAKugi
    {&M::tama8_In, {&M::Tama8_Go, &M::Tama8Hiki_Go}, {"Tama8_Go", "Tama8Hiki_Go"}},
    {&M::tama9_In, {&M::Tama9_Go, &M::Tama9Hiki_Go}, {"Tama9_Go", "Tama9Hiki_Go"}},
    {&M::tama10_In, {&M::Tama10_Go, &M::Tama10Hiki_Go}, {"Tama10_Go", "Tama10Hiki_Go"}},
    {&M::tama11_In, {&M::Tama11_Go, &M::Tama11Hiki_Go}, {"Tama11_Go", "Tama11Hiki_Go"}},
    {&M::tama12_In, {&M::Tama12_Go, &M::Tama12Hiki_Go}, {"Tama12_Go", "Tama12Hiki_Go"}},
    {&M::tama13_In, {&M::Tama13_Go, &M::Tama13Hiki_Go}, {"Tama13_Go", "Tama13Hiki_Go"}},
    {&M::tama14_In, {&M::Tama14_Go, &M::Tama14Hiki_Go}, {"Tama14_Go", "Tama14Hiki_Go"}},
    {&M::tama15_In, {&M::Tama15_Go, &M::Tama15Hiki_Go}, {"Tama15_Go", "Tama15Hiki_Go"}},
    {&M::tama16_In, {&M::Tama16_Go, &M::Tama16Hiki_Go}, {"Tama16_Go", "Tama16Hiki_Go"}},
    {&M::tama17_In, {&M::Tama17_Go, &M::Tama17Hiki_Go}, {"Tama17_Go", "Tama17Hiki_Go"}},
    {&M::tama18_In, {&M::Tama18_Go, &M::Tama18Hiki_Go}, {"Tama18_Go", "Tama18Hiki_Go"}},
    {&M::tama19_In, {&M::Tama19_Go, &M::Tama19Hiki_Go}, {"Tama19_Go", "Tama19Hiki_Go"}},
    {&M::tama20_In, {&M::Tama20_Go, &M::Tama20Hiki_Go}, {"Tama20_Go", "Tama20Hiki_Go"}},
}};

// The panel holders' objects (after the flag objects above) ...
struct HolderObjects {
  IntArrayField holder;
  ObjectArrayField objects, wideObjects;
};
inline constexpr std::array<HolderObjects, 2> kHolderObjects = {{
    {&M::Panel1_In, &M::Panel1_Go, &M::Panel1Hiki_Go},
    {&M::Panel2_In, &M::Panel2_Go, &M::Panel2Hiki_Go},
}};

// ... and the screws, last.
inline constexpr std::array<FlagObjects, 2> kScrewObjects = {{
    {&M::screw1Used, {&M::Nezi_Go, &M::NeziHiki_Go}, {"Nezi_Go", "NeziHiki_Go"}},
    {&M::screw2Used, {&M::Nezi2_Go, &M::Nezi2Hiki_Go}, {"Nezi2_Go", "Nezi2Hiki_Go"}},
}};

// ---- Saved progress ----------------------------------------------------------

// The progress flags in the order of their keys after the 45 item states
// (the panel holders' six elements follow, then kSavedTail). The same fields
// are the ones All clears.
inline constexpr std::array<IntField, 32> kSavedFlags = {
    &M::tanaopen_In, &M::tanaopen2_In, &M::keyUsed,    &M::bonusKeyUsed,   &M::fireLit,   &M::fire2_In,  &M::water_In,
    &M::water2_In,   &M::yogore_In,    &M::totte_In,  &M::totte2_In, &M::candle_In, &M::lampItem1In,   &M::lampItem2In,
    &M::tama3_In,    &M::paperUsed,     &M::tama5_In,  &M::candleUsed,  &M::tama7_In,  &M::tama8_In,  &M::tama9_In,
    &M::tama10_In,   &M::tama11_In,    &M::tama12_In, &M::tama13_In, &M::tama14_In, &M::tama15_In, &M::tama16_In,
    &M::tama17_In,   &M::tama18_In,    &M::tama19_In, &M::tama20_In,
};
inline constexpr std::size_t kTamaFlag1 = 12;  // lampItem1In; tama<n>_In follows at kTamaFlag1 + n - 1
static_assert(kSavedFlags[kTamaFlag1] == &M::lampItem1In && kSavedFlags[kTamaFlag1 + 19] == &M::tama20_In);
inline constexpr std::array<IntArrayField, 2> kSavedHolders = {&M::Panel1_In, &M::Panel2_In};
inline constexpr int kHolderSize = 3;
inline constexpr std::array<IntField, 7> kSavedTail = {
    &M::rakugaki_In, &M::screw1Used, &M::screw2Used, &M::wine_In, &M::penti_In, &M::kami_In, &M::omk_In,
};

// ---- Coin puzzles ------------------------------------------------------------

// A slot that may put its item into a coin puzzle: the value it leaves in a
// position, and the item that must have been picked up (0: none).
struct CoinSlot {
  int slot = 0, value = 0, requiredItem = 0;
};

struct CoinPuzzle {
  IntArrayField positions;
  ObjectArrayField images;
  std::array<SpriteArrayField, 4> pictures;  // per position, indexed by value
  int count;                                 // positions
  std::array<CoinSlot, 4> slots;
  ClipField sound;
  RoomField openFlag;  // a solved puzzle is frozen
};

inline constexpr std::array<CoinPuzzle, 4> kCoinPuzzles = {{
    {&M::Coin_In,
     &M::Coin_Go,
     {&M::Coin_Sp1, &M::Coin_Sp2, &M::Coin_Sp3},
     3,
     {{{6, 1, 0}, {7, 2, 0}, {8, 3, 0}}},
     &M::Ki_Oto,
     RoomInt::open(7)},
    {&M::Coin_In2,
     &M::Coin_Go2,
     {&M::Coin2_Sp1, &M::Coin2_Sp2, &M::Coin2_Sp3},
     3,
     {{{1, 1, 11}, {2, 2, 12}, {3, 3, 13}}},
     &M::push1,
     RoomInt::open(13)},
    {&M::Coin_In3,
     &M::Coin_Go3,
     {&M::Coin3_Sp1, &M::Coin3_Sp2, &M::Coin3_Sp3},
     3,
     {{{9, 1, 39}, {10, 2, 40}, {1, 3, 41}}},
     &M::push1,
     RoomInt::open(23)},
    {&M::Coin_In4,
     &M::Coin_Go4,
     {&M::Coin4_Sp1, &M::Coin4_Sp2, &M::Coin4_Sp3, &M::Coin4_Sp4},
     4,
     {{{3, 1, 0}, {4, 2, 0}, {5, 3, 0}, {6, 4, 0}}},
     &M::push1,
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
    ItemUse{"AFire", {{{{&M::fireLit}, 1}}}, &M::fire_Oto},
    ItemUse{"ALight_ari", {{{{&M::lampItem1In}, 2}, {{&M::lampItem2In}, 3}}}, &M::push1},
    ItemUse{"AKey", {{{{&M::keyUsed}, 4, &M::tama3_In}}}, &M::unlock},
    ItemUse{"AKey2", {{{{&M::bonusKeyUsed}, 8}}}, &M::unlock},
    ItemUse{"ACandle", {{{{&M::candleUsed}, 5, nullptr, 15}}}, &M::Ki_Oto},
    ItemUse{"AKami", {{{{&M::paperUsed}, 9}}}, &M::Enpitu_Oto},
    ItemUse{"ANezi", {{{{&M::screw1Used}, 10, &M::tama5_In}}}, &M::push1},
    ItemUse{"ANezi2", {{{{&M::screw2Used}, 10, &M::tama5_In}}}, &M::push1},
    ItemUse{"AAKori", {{{{&M::tama8_In}, 7}}}, &M::push1},
    ItemUse{"AAPanel_ari",
            {{{{nullptr, &M::Panel1_In, 0}, 6, nullptr, 16}, {{nullptr, &M::Panel1_In, 1}, 7, nullptr, 17}}},
            &M::push1},
    ItemUse{"AAPanel2_ari", {{{{nullptr, &M::Panel2_In, 0}, 1}, {{nullptr, &M::Panel2_In, 1}, 2}}}, &M::push1},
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
  int shown;     // element of about_Item shown
  int slot = 0;  // selected slot required (0: any)
  int item = 0;             // an item number (0: none)
  Need need = Need::None;   // state of `item`
  IntField sets = nullptr;  // flag set to 1
  int picture = 0;          // element shown afterwards
  ClipField sound = nullptr;
  int pickUp = 0;  // item handed over (its pickup plays its own sound)
};

inline constexpr std::array<ZoomRule, 9> kZoomRules = {{
    {4, 5, 0, ZoomRule::Need::None, &M::tama3_In, kZoomItems4And5, &M::ItemGet},
    {5, 4, 0, ZoomRule::Need::None, &M::tama3_In, kZoomItems4And5, &M::ItemGet},
    {10, 4, 14, ZoomRule::Need::Held, &M::tama5_In, kZoomItems10And14, &M::ItemGet},
    {14, 10, 10, ZoomRule::Need::Held, &M::tama5_In, kZoomItems10And14, &M::ItemGet},
    {1, 0, 4, ZoomRule::Need::NotHeld, nullptr, kZoomItem1Opened, &M::Zabuton_Oto},
    {1, 0, 4, ZoomRule::Need::Held, nullptr, kZoomItem1Emptied, &M::Zabuton_Oto},
    {kZoomItem1Opened, 0, 0, ZoomRule::Need::None, nullptr, kZoomItem1Emptied, nullptr, 4},
    {42, 0, 43, ZoomRule::Need::NotHeld, nullptr, kZoomItem42Opened, &M::Zabuton_Oto},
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
