#pragma once
#include <cstddef>
#include <array>
#include <vector>

#include "core/behaviour.hpp"
#include "model/save_keys.hpp"
#include "model/save_mirror.hpp"

namespace er {

class SceneObject;
class MoveManager;
struct AudioPlayer;
struct Sprite;
struct Clip;

// Everything about items in the game scene: the 45 item states, the ten-slot
// inventory bar (two rows of five), the pickup objects lying in the rooms, the
// progress flags that item uses set, four coin puzzles, two placing puzzles,
// two panel holders and the zoom view.
//
// Slot k holds a chain of items, one per stage: items k, k+10, k+20 in the
// main game; items 30+k and (slots 1-5) 40+k in the bonus area (omk_In = 1).
// An item state goes 0 -> 1 once and never back during play (only All clears
// it); spending or placing an item is recorded by a progress flag or a puzzle
// position, and the per-frame step covers the slot.
//
// Every frame the whole inventory and every item-driven object is redrawn from
// these integers and the 90 item keys are written to the preference store.
// Other behaviours read and write the public fields directly.
class ItemManager : public Behaviour {
 public:
  static constexpr const char* kClassName = "ItemManager";
  static constexpr int kItems = save::kItems;
  static constexpr int kSlots = 10;

  // --- Fields, in declaration order ---------------------------------------

  // Coin puzzle 1: three positions, each 0 (empty) or 1..3, their images and
  // each position's pictures by value.
  std::vector<int> Coin_In = std::vector<int>(3);
  std::vector<SceneObject*> Coin_Go = std::vector<SceneObject*>(3);
  std::vector<Sprite*> Coin_Sp1 = std::vector<Sprite*>(4), Coin_Sp2 = std::vector<Sprite*>(4),
                       Coin_Sp3 = std::vector<Sprite*>(4);
  // Coin puzzle 2.
  std::vector<int> Coin_In2 = std::vector<int>(3);
  std::vector<SceneObject*> Coin_Go2 = std::vector<SceneObject*>(3);
  std::vector<Sprite*> Coin2_Sp1 = std::vector<Sprite*>(4), Coin2_Sp2 = std::vector<Sprite*>(4),
                       Coin2_Sp3 = std::vector<Sprite*>(4);
  // Coin puzzle 3 (bonus area).
  std::vector<int> Coin_In3 = std::vector<int>(3);
  std::vector<SceneObject*> Coin_Go3 = std::vector<SceneObject*>(3);
  std::vector<Sprite*> Coin3_Sp1 = std::vector<Sprite*>(4), Coin3_Sp2 = std::vector<Sprite*>(4),
                       Coin3_Sp3 = std::vector<Sprite*>(4);
  // Coin puzzle 4 (bonus area): four positions, each 0 or 1..4.
  std::vector<int> Coin_In4 = std::vector<int>(4);
  std::vector<SceneObject*> Coin_Go4 = std::vector<SceneObject*>(4);
  std::vector<Sprite*> Coin4_Sp1 = std::vector<Sprite*>(5), Coin4_Sp2 = std::vector<Sprite*>(5),
                       Coin4_Sp3 = std::vector<Sprite*>(5), Coin4_Sp4 = std::vector<Sprite*>(5);
  // Placing puzzles: six positions each, 0 or the slot (1..3) put there;
  // object i is shown while position i is not 0.
  std::vector<int> Set_In = std::vector<int>(6);
  std::vector<SceneObject*> Set_Go = std::vector<SceneObject*>(6);
  std::vector<int> Set_In2 = std::vector<int>(6);
  std::vector<SceneObject*> Set_Go2 = std::vector<SceneObject*>(6);

  // Flag-driven objects: each shown while the flag of its stem is 1.
  SceneObject *Nezi_Go = nullptr, *NeziHiki_Go = nullptr, *Nezi2_Go = nullptr, *Nezi2Hiki_Go = nullptr;
  SceneObject* Rakugaki_Go = nullptr;
  SceneObject *Totte_Go = nullptr, *TotteHiki_Go = nullptr, *Totte2_Go = nullptr, *Totte2Hiki_Go = nullptr;
  SceneObject *Wine_Go = nullptr, *WineHiki_Go = nullptr, *Penti_Go = nullptr, *PentiHiki_Go = nullptr;
  SceneObject *Fire_Go = nullptr, *FireHiki_Go = nullptr, *Fire2_Go = nullptr, *Fire2Hiki_Go = nullptr;
  SceneObject *Yogore_Go = nullptr, *YogoreHiki_Go = nullptr;
  SceneObject *Tama_Go = nullptr, *TamaHiki_Go = nullptr, *Tama2_Go = nullptr, *Tama2Hiki_Go = nullptr,
              *Tama3_Go = nullptr, *Tama3Hiki_Go = nullptr;
  SceneObject *Tama4_Go = nullptr, *Tama4Hiki_Go = nullptr, *Tama5_Go = nullptr, *Tama5Hiki_Go = nullptr;
  SceneObject *Tama6_Go = nullptr, *Tama6Hiki_Go = nullptr, *Tama6Hiki_Go2 = nullptr, *Tama7_Go = nullptr,
              *Tama7_Go2 = nullptr, *Tama7Hiki_Go = nullptr;
  SceneObject *Tama8_Go = nullptr, *Tama8Hiki_Go = nullptr, *Tama9_Go = nullptr, *Tama9Hiki_Go = nullptr,
              *Tama10_Go = nullptr, *Tama10Hiki_Go = nullptr;
  SceneObject *Tama11_Go = nullptr, *Tama11Hiki_Go = nullptr, *Tama12_Go = nullptr, *Tama12Hiki_Go = nullptr,
              *Tama13_Go = nullptr, *Tama13Hiki_Go = nullptr;
  SceneObject *Tama14_Go = nullptr, *Tama14Hiki_Go = nullptr, *Tama15_Go = nullptr, *Tama15Hiki_Go = nullptr,
              *Tama16_Go = nullptr, *Tama16Hiki_Go = nullptr;
  SceneObject *Tama17_Go = nullptr, *Tama17Hiki_Go = nullptr, *Tama18_Go = nullptr, *Tama18Hiki_Go = nullptr,
              *Tama19_Go = nullptr, *Tama19Hiki_Go = nullptr;
  SceneObject *Tama20_Go = nullptr, *Tama20Hiki_Go = nullptr;
  // Panel holders' objects: element i shown while element i of the holder is 1.
  std::vector<SceneObject*> Panel1_Go = std::vector<SceneObject*>(3), Panel1Hiki_Go = std::vector<SceneObject*>(3);
  std::vector<SceneObject*> Panel2_Go = std::vector<SceneObject*>(3), Panel2Hiki_Go = std::vector<SceneObject*>(3);

  // Item states: pickedUp[n] is 1 once item n (1..45; the data's "haveItem<n>")
  // is picked up, else 0; entry 0 unused.
  std::array<int, kItems + 1> pickedUp{};

  // Progress flags (0 or 1), each set once by an item use or a combination.
  // Those the rooms' and the locks' tables read have names of their own here
  // (the data's in the binding table): fireLit "fire_In", lampItem1In and
  // lampItem2In "tama_In" and "tama2_In", keyUsed "key_In", bonusKeyUsed
  // "key2_In", paperUsed "tama4_In", candleUsed "tama6_In", screw1Used and
  // screw2Used "nezi_In" and "nezi2_In".
  int tanaopen_In = 0, tanaopen2_In = 0, keyUsed = 0, bonusKeyUsed = 0, candle_In = 0, fireLit = 0, fire2_In = 0,
      water_In = 0;
  int water2_In = 0, yogore_In = 0, totte_In = 0, totte2_In = 0, lampItem1In = 0, lampItem2In = 0, tama3_In = 0, paperUsed = 0;
  int tama5_In = 0, candleUsed = 0, tama7_In = 0, tama8_In = 0, tama9_In = 0, tama10_In = 0, tama11_In = 0, tama12_In = 0;
  int tama13_In = 0, tama14_In = 0, tama15_In = 0, tama16_In = 0, tama17_In = 0, tama18_In = 0, tama19_In = 0,
      tama20_In = 0;
  std::vector<int> Panel1_In = std::vector<int>(3);  // panel holder 1: items 16, 17 put in
  std::vector<int> Panel2_In = std::vector<int>(3);  // panel holder 2: slots 1, 2 put in
  int rakugaki_In = 0, screw1Used = 0, screw2Used = 0, wine_In = 0, penti_In = 0, kami_In = 0;
  int omk_In = 0;          // bonus mode: 1 after the bonus area has been entered
  int NoBack_In = 0;       // 1 while a timed item use runs; blocks closing the zoom view
  int item_Flame_Set = 0;  // selected slot: 0 none, 1..10

  // Pickup objects: item n's object shown while haveItem<n> is not 1.
  SceneObject *Item1_Ari = nullptr, *Item2_Ari = nullptr, *Item3_Ari = nullptr, *Item4_Ari = nullptr,
              *Item5_Ari = nullptr, *Item6_Ari = nullptr, *Item7_Ari = nullptr;
  SceneObject *Item8_Ari = nullptr, *Item9_Ari = nullptr, *Item10_Ari = nullptr, *Item11_Ari = nullptr,
              *Item12_Ari = nullptr, *Item13_Ari = nullptr, *Item14_Ari = nullptr;
  SceneObject *Item15_Ari = nullptr, *Item16_Ari = nullptr, *Item17_Ari = nullptr, *Item18_Ari = nullptr,
              *Item19_Ari = nullptr, *Item20_Ari = nullptr, *Item21_Ari = nullptr;
  SceneObject *Item22_Ari = nullptr, *Item23_Ari = nullptr, *Item24_Ari = nullptr, *Item25_Ari = nullptr,
              *Item26_Ari = nullptr, *Item27_Ari = nullptr, *Item28_Ari = nullptr;
  SceneObject *Item29_Ari = nullptr, *Item30_Ari = nullptr, *Item31_Ari = nullptr, *Item32_Ari = nullptr,
              *Item33_Ari = nullptr, *Item34_Ari = nullptr, *Item35_Ari = nullptr;
  SceneObject *Item36_Ari = nullptr, *Item37_Ari = nullptr, *Item38_Ari = nullptr, *Item38_Ari2 = nullptr,
              *Item39_Ari = nullptr, *Item40_Ari = nullptr, *Item41_Ari = nullptr;
  SceneObject *Item42_Ari = nullptr, *Item43_Ari = nullptr, *Item44_Ari = nullptr, *Item45_Ari = nullptr;
  // Slot icons.
  SceneObject *Item1_Icon = nullptr, *Item2_Icon = nullptr, *Item3_Icon = nullptr, *Item4_Icon = nullptr,
              *Item5_Icon = nullptr;
  SceneObject *Item6_Icon = nullptr, *Item7_Icon = nullptr, *Item8_Icon = nullptr, *Item9_Icon = nullptr,
              *Item10_Icon = nullptr;
  std::vector<SceneObject*> Item_Kesi = std::vector<SceneObject*>(10);  // slot covers, element k-1 over slot k
  SceneObject* Item_Flame = nullptr;                                    // selection frame
  SceneObject* Item_Panel = nullptr;                                    // zoom view's panel
  SceneObject* About_Item = nullptr;                                    // zoom picture
  SceneObject* About_Item_Modori = nullptr;                             // zoom view's back control
  SceneObject* conect = nullptr;                                        // "MoveManager", found at scene start
  SceneObject* conect2 = nullptr;                                       // "ButtonPassManager", found at scene start
  SceneObject* conect3 = nullptr;                                       // not used
  // Slot pictures: 0 empty, 1-3 stages, 4 combined stage 1 (slots 4, 10),
  // 5 bonus stage 1, 6 bonus stage 2 (slots 1-5 only).
  std::vector<Sprite*> item1 = std::vector<Sprite*>(7), item2 = std::vector<Sprite*>(7),
                       item3 = std::vector<Sprite*>(7), item4 = std::vector<Sprite*>(7),
                       item5 = std::vector<Sprite*>(7);
  std::vector<Sprite*> item6 = std::vector<Sprite*>(6), item7 = std::vector<Sprite*>(6),
                       item8 = std::vector<Sprite*>(6), item9 = std::vector<Sprite*>(6),
                       item10 = std::vector<Sprite*>(6);
  Clip *ItemGet = nullptr, *unlock = nullptr, *open = nullptr, *push1 = nullptr, *push2 = nullptr;
  Clip *fire_Oto = nullptr, *water_Oto = nullptr, *tuti_Oto = nullptr, *Enpitu_Oto = nullptr;
  Clip *yogore_Oto = nullptr, *wine_Oto = nullptr, *Kami_Oto = nullptr, *Ki_Oto = nullptr;
  Clip *Kisimi_Oto = nullptr, *Hineri_Oto = nullptr, *Zabuton_Oto = nullptr;
  // Zoom pictures: element n is item n (1..45); 55..59 the extra pictures
  // (55 item 42 opened, 56 item 1 with item 4 taken, 57 item 1 opened,
  // 58 items 10+14 combined, 59 items 4+5 combined).
  std::vector<Sprite*> about_Item = std::vector<Sprite*>(60);

  // The answers of the four coin puzzles, set by the scene data with the
  // clue pictures: the value each position must hold. Until the scene sets
  // them they hold -1, which no position can, so an unset answer never matches.
  std::vector<int> CoinAnswer1 = std::vector<int>(3, -1), CoinAnswer2 = std::vector<int>(3, -1),
                   CoinAnswer3 = std::vector<int>(3, -1), CoinAnswer4 = std::vector<int>(4, -1);

  // --- Operations ---------------------------------------------------------

  void start() override;
  void update() override;

  // Clears every item state and progress flag (not the selection, NoBack_In,
  // the coin and placing positions or the scene references).
  void All();

  // Moves the selection frame over the selected slot (rest position for 0).
  void Flame_Display();
  void Push_About_Item();         // opens the zoom view on the selected item
  void Push_About_Item_Change();  // tap on the zoom picture: combine / open
  void Push_About_Item_End();     // closes the zoom view (not while NoBack_In)

  // Item uses on the room (AFire, ALight_ari, AKey, AKey2, ACandle, AKami,
  // ANezi, ANezi2, AAKori, AAPanel_ari, AAPanel2_ari) are rows of a table,
  // bound by name; the timed one is its own operation.
  void AAKugi();

  // Placing puzzles: empty all six positions.
  void ASet_Miss();
  void ASet2_Miss();

  // Coin puzzle p (1..4) holds exactly its answer, position by position.
  bool coinAnswerMatches(int p) const {
    const std::vector<int>* pos[] = {&Coin_In, &Coin_In2, &Coin_In3, &Coin_In4};
    const std::vector<int>* ans[] = {&CoinAnswer1, &CoinAnswer2, &CoinAnswer3, &CoinAnswer4};
    if (p < 1 || p > 4) return false;
    return *ans[p - 1] == *pos[p - 1];
  }

  // Both pieces of a panel holder (Panel1_In, Panel2_In) are in: elements 0 and 1 are 1.
  static bool bothPiecesIn(const std::vector<int>& holder) {
    return holder.size() >= 2 && holder[0] == 1 && holder[1] == 1;
  }

  static void bind(ClassBuilder<ItemManager>& b);

 private:
  AudioPlayer* audioSource = nullptr;  // this object's audio player
  MoveManager* move_ = nullptr;        // the behaviour on `conect`, found at scene start
  save::Mirror mirror_;                // the 90 item keys
  // The zoom pictures one tap away were told to the world for this selected
  // slot and this zoom picture.
  int zoomSlotSeen_ = -1;
  const Sprite* zoomSeen_ = nullptr;
  void expectZoomPictures();

  void pickUp(int n);      // Push_Item<n>Get
  void selectSlot(int k);  // PushItem<k>sentaku
  void deselect();
  void useItem(std::size_t use);  // one row of the item-use table
  void KUGI();
  void Coin_Change(int coinNo);
  void Coin2_Change(int coinNo);
  void Coin3_Change(int coinNo);
  void Coin4_Change(int coinNo);
  void coinTap(int puzzle, int coinNo);
  void SET(int setNo);
  void SET2(int setNo);
  void placeTap(std::vector<int>& positions, int setNo);

  // Per-frame steps, in frame order.
  void drawCovers();
  void drawIcons();
  void drawPickups();
  void drawFlagObjects();
  void drawPlacing();
  void drawCoins();
};

}  // namespace er
