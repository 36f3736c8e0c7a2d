#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "core/behaviour.hpp"
#include "model/save_mirror.hpp"
#include "model/view_neighbours.hpp"

namespace er {

class SceneObject;
class ItemManager;
class ButtonPassManager;
class AdmobReward;
struct Sprite;
struct Clip;

// The game scene's room state: the current view, the open flags of the locks
// and mechanisms, and every handler that moves the player between views.
//
// It sits on the scene object "MoveManager". Other behaviours read and write
// its public fields directly (the open flags, `door`, `wallNo`, ...) and call
// its handlers through the binding table by name.
//
// The operations are split across files by concern:
//   move_manager.cpp     scene start, per-frame step, All, GAMESCENE, bind
//   view_table.*         the 188 views and where each lies on the canvas; Display
//   navigation.*         turning, going back, AAABack2
//   hotspots.*           the hotspots into close-ups and lock panels
//   (mechanisms)         openers, timed sequences, fades, book, doors, ending,
//                        menu, hints, shortcut, bonus: the files of the
//                        mechanisms section below.
class MoveManager : public Behaviour {
 public:
  static constexpr const char* kClassName = "MoveManager";

  // ---- Data model, in declaration order --------------------------------
  SceneObject* Menu_Go = nullptr;                 // in-game menu panel
  SceneObject* KouryakuCheck_Go = nullptr;        // "unlock the hints?" panel
  SceneObject* Kouryaku_Go = nullptr;             // hint picture; its sprite is the page shown
  SceneObject* BGMON_Go = nullptr;                // music switch "on" indicator
  SceneObject* BGMOFF_Go = nullptr;               // music switch "off" indicator
  SceneObject* KouryakuPageButton1_Go = nullptr;  // hint page back; hidden on the first page
  SceneObject* KouryakuPageButton2_Go = nullptr;  // hint page forward; hidden on page entry 16
  SceneObject* OmkCheck_Go = nullptr;             // bonus-area confirmation panel
  SceneObject* OmkFade_Go = nullptr;              // overlay shown when the bonus area starts
  SceneObject* Tree_Go = nullptr;                 // picture of the tree sequence
  std::vector<Sprite*> Kouryaku_Sp = std::vector<Sprite*>(40, nullptr);  // hint pages
  std::vector<Sprite*> Tree_Sp = std::vector<Sprite*>(4, nullptr);       // tree frames
  int BGMOFF_In = 0;        // 1 while the music is off; not saved
  int KouryakuPage_In = 0;  // index of the hint page shown; not saved
  int Short_In1 = 0;        // shortcut tap counters; not saved
  int Short_In2 = 0;
  int Short_In3 = 0;
  int Short_In4 = 0;
  SceneObject* Short_Go = nullptr;  // shortcut confirmation panel
  // The open flags: 1 once the lock or mechanism with that number is open.
  // Saved, with kakure_In, every frame.
  // openFlags[n] is the flag of lock n (1..25; the data's "t<n>open"), entry 0 unused.
  std::array<int, 26> openFlags{};
  int kakure_In = 0;   // 1 once the orb mechanism went off (tree runs, HEKOMI closed). Saved
  int BGM_In = 0;      // flipped by AABgmOnOff; nothing reads it
  int NoBack_In = 0;   // 1 while a timed sequence runs; shows No_Back
  int NoBack2_In = 0;  // 1 while a fade sequence runs; shows No_Back
  int Back2_In = 0;    // set by AAABack2; nothing reads it
  SceneObject* audioSource = nullptr;  // the own object's audio player, taken at scene start
  int door = 0;                        // 1 once the house's final door is unlocked; not saved
  std::string wallNo;                  // view id of the current view; not saved
  SceneObject* move = nullptr;         // the view canvas that Display moves
  SceneObject* LeftRightBack = nullptr;  // holder of the navigation controls
  SceneObject* conect = nullptr;         // unused
  SceneObject* conect2 = nullptr;        // "ItemManager", found at scene start
  SceneObject* conect3 = nullptr;        // "ButtonPassManager"
  SceneObject* conect4 = nullptr;        // "AdmobReward"
  SceneObject* conect5 = nullptr;        // "ReviewManager"
  SceneObject* conect6 = nullptr;        // "AdMobBanner"
  SceneObject* Clear_fadeout = nullptr;
  SceneObject* Clear_fadein = nullptr;
  SceneObject* BGM = nullptr;   // background music; hidden while the music is off
  SceneObject* BGM2 = nullptr;  // unused
  SceneObject* Title_Clear = nullptr;
  SceneObject* Title_Clear2 = nullptr;  // the bonus area's closing picture, in Title_Clear's place in bonus mode
  SceneObject* OPENURL_Gamen = nullptr;
  SceneObject* OPENURL_Gamen2 = nullptr;
  SceneObject* Congratulation = nullptr;
  SceneObject* DoorMove_Go = nullptr;
  SceneObject* No_Back = nullptr;  // blocks the back control while a sequence runs
  SceneObject* Fade_Go = nullptr;
  SceneObject* Fade2_Go = nullptr;
  SceneObject* Book1_Go = nullptr;
  SceneObject* PMove_Go = nullptr;
  SceneObject* Light_Go = nullptr;
  SceneObject* T13OPEN_Go = nullptr;   // shown exactly while t13open is 1
  SceneObject* T13OPEN_Go2 = nullptr;  // shown exactly while t13open is 1
  SceneObject* Pyuki_Go = nullptr;     // placed by the view (garden and upstairs of the bonus area)
  // What the pictures show once something is opened (a box drawn open in every
  // view that sees it): each shown exactly while its flag is 1 (rooms' table
  // kShownWhen, in the same order).
  std::vector<SceneObject*> Shown_Go;
  std::vector<Sprite*> DoorMove_Sp = std::vector<Sprite*>(6, nullptr);
  std::vector<Sprite*> Fade_Sp = std::vector<Sprite*>(14, nullptr);
  std::vector<Sprite*> Fade2_Sp = std::vector<Sprite*>(14, nullptr);
  std::vector<Sprite*> Book1_Sp = std::vector<Sprite*>(10, nullptr);
  std::vector<Sprite*> Light_Sp = std::vector<Sprite*>(4, nullptr);
  Clip* unlock = nullptr;
  Clip* open = nullptr;
  Clip* get = nullptr;
  Clip* push1 = nullptr;
  Clip* push2 = nullptr;
  Clip* lastunlock = nullptr;
  Clip* tetugousi_Oto = nullptr;
  Clip* book_Oto = nullptr;
  Clip* Gi_Oto = nullptr;
  Clip* Kusa_Oto = nullptr;
  Clip* Kan_Oto = nullptr;
  Clip* Kami_Oto = nullptr;
  Clip* Ki_Oto = nullptr;
  Clip* Zabuton_Oto = nullptr;
  Clip* Husuma_Oto = nullptr;
  Clip* Kisimi_Oto = nullptr;
  Clip* Hineri_Oto = nullptr;
  Clip* Door_Oto = nullptr;
  Clip* Kai_Oto = nullptr;

  // The open flag with number n (1..25), or null outside that range.
  int* openFlag(int n);

  // ---- Start-up, per-frame step, save data (move_manager.cpp) -----------
  void start() override;
  void update() override;
  void All();        // clears the 26 saved integers in memory
  void GAMESCENE();  // loads "GameScene" again (scheduled by AAAAOmkPlay)

  // ---- Views (view_table.cpp) -------------------------------------------
  void Display();  // moves the canvas to the cell of wallNo; unknown ids are ignored

  // ---- Turning and going back (navigation.cpp) ---------------------------
  void PushButtonRight();
  void PushButtonLeft();
  void PushButtonBack();
  void AAABack2();

  // ---- Hotspots (hotspots.cpp) ---------------------------------------------
  // Runs hotspot `index` of the hotspot table (rooms/hotspots.hpp); each row
  // is bound as the handler of its own name (AAKohi, AAKohipass, ...).
  void tapHotspot(std::size_t index);

  // ---- Mechanisms ---------------------------------------------------------
  // Openers (openers.cpp), the light, moving-door, orb and tree sequences
  // (sequences.cpp), the fades (fades.cpp), the book and the final doors
  // (book_doors.cpp), the ending (ending.cpp), menu, music and hints
  // (menu_hints.cpp), shortcut and bonus (bonus.cpp); mechanisms_bind.cpp
  // binds them. Families are bound from tables: a handler family calls its
  // private operation with a 0-based index (AButton_Pass_Open1 -> passOpen(0),
  // AAAAShort1 -> shortTap(0)); a family of scheduled steps calls its private
  // step with the number in the step's name (LIGHT3 -> lightStep(3)).
  //
  // Public handlers bound by name only (families): AButton_Pass_Open1..17,
  // AAAAAButton_Pass_Open18..23, AAAAShort1..4.

  // The coin puzzle (1..4) whose positions opener `number` (1..23, as in its
  // handler's name) reads, from the openers' table; 0: it reads none.
  static int openerCoinPuzzle(int number);

  // Taps on each of the four hidden shortcut controls before the next one
  // counts (a setting of the scene; below 1 the shortcut is never offered).
  int ShortTapCount = 5;

  // Timed mechanisms.
  void AALight_ON();    // the light's clue, LIGHT1..LIGHT10
  void AButton_Move();  // the moving door, MOVE_1..MOVE_5
  void AAAAOrb();       // the garden's hidden mechanism, ORB_1, ORB_2, then the tree
  // Fade sequences: FADE_1..FADE_26 (view swap at the darkest step) and
  // FADE2_1..FADE2_26 (view redrawn only).
  void AAAFADE_0();
  void AAAFADE2_0();
  // Book: next and previous page.
  void AAPush_Book1_1();
  void AAPush_Book1_2();
  // Final doors and the ending.
  void AApushButton_Door();
  void AAAApushButton_Door2();
  void CLEAR_Display();
  void congratulation();
  void OPENURL();
  void AAPush_Another();
  void AAPush_Review();
  // Menu and music switch.
  void AAAAMenu_open();
  void AAAAMenu_close();
  void AAAABGM_ONOFF();
  void AABgmOnOff();
  // Hints.
  void AAAAKouryaku_Check();
  void AAAAKouryaku_Miru();
  void AAAAKouryaku_Minai();
  void AAAAKouryaku_Open();
  void AAAAKouryaku_Close();
  void AAAAKouryakuPage1();
  void AAAAKouryakuPage2();
  // Shortcut.
  void AAAAShortCheck();
  void AAAAShortOk();
  void AAAAShortModori();
  // Bonus.
  void AAAAOmkCheck();
  void AAAAOmkPlay();
  void AAAAOmkMiss();

  // Binds the mechanisms' handlers and scheduled steps; called by bind.
  static void bindMechanisms(ClassBuilder<MoveManager>& b);

  // ---- Binding table (move_manager.cpp) ----------------------------------
  static void bind(ClassBuilder<MoveManager>& b);

 private:
  // Resolved once at scene start.
  ItemManager* items_ = nullptr;
  ButtonPassManager* locks_ = nullptr;
  save::Mirror saved_;  // the 26 saved integers
  // The view the per-frame step last looked up, and what it found.
  std::string frameView_;
  rooms::ViewNeighbours neighbours_;  // told to the engine when the view changes
  bool frameWall_ = false;
  bool framePyuki_ = false;

  // ---- Mechanisms: private helpers -----------------------------------------
  // Handles of the scheduled steps, looked up once, on the first mechanism
  // that needs them; and the advert behaviours with the banner's handle.
  struct MechanismHandles {
    bool resolved = false;
    int display = -1, gameScene = -1, openStairDoors = -1, orb1 = -1, orb2 = -1;
    int clearDisplay = -1, congratulation = -1, openUrl = -1;
    std::array<int, 11> light{};                // LIGHT1..10 at [1..10]
    std::array<int, 6> move{};                  // MOVE_1..5 at [1..5]
    std::array<int, 12> tree{};                 // TREE0..11
    std::array<std::array<int, 27>, 2> fade{};  // FADE_1..26, FADE2_1..26 at [1..26]
    const SceneObject* rewardFrom = nullptr;    // the conect4 that `reward` was found on
    AdmobReward* reward = nullptr;
    const SceneObject* bannerFrom = nullptr;    // the conect6 that `banner` was found on
    Behaviour* banner = nullptr;
    int bannerDestroy = -1;                     // AdMobBanner.PushdestroyButton
  };
  MechanismHandles mech_;
  const MechanismHandles& mech();
  // Schedules one of the steps above (nothing for an unbound handle).
  void after(int handle, double seconds);

  void passOpen(int index);  // opener index 0..22
  bool openerConditionHolds(int index) const;
  void openStairDoors();  // scheduled as "T13OPEN"
  void lightStep(int n);  // LIGHT1..10
  void moveStep(int n);   // MOVE_1..5
  void ORB_1();
  void ORB_2();
  void treeStep(int n);             // TREE0..11
  void startFadeTrack(int track);   // 0: AAAFADE_0, 1: AAAFADE2_0
  void fadeStep(int track, int n);  // FADE_n / FADE2_n, n = 1..26
  void pageBook(int direction);     // +1 next, -1 previous
  void tapFinalDoor(int which);     // 0: the house, 1: the bonus area
  void startEnding();
  void pageHints(int delta);
  void shortTap(int index);  // AAAAShort1..4 -> 0..3
};

}  // namespace er
