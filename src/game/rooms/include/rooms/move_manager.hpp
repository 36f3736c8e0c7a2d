#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "model/move_manager.hpp"
#include "model/save_mirror.hpp"
#include "model/view_neighbours.hpp"
#include "rooms/bonus.hpp"
#include "rooms/book.hpp"
#include "rooms/ending.hpp"
#include "rooms/fades.hpp"
#include "rooms/menu_hints.hpp"
#include "rooms/sequences.hpp"
#include "rooms/shortcut.hpp"

namespace er {

class SceneObject;
class ItemManager;
class ButtonPassManager;
class AdmobReward;
struct Sprite;
struct Clip;

// The game scene's rooms: the behaviour the scene data calls "MoveManager".
// It keeps the current view and the open flags (model/move_manager.hpp,
// what other behaviours read), moves the player between views, and hands
// every mechanism to a part of its own (menu and hints, shortcut, bonus
// entry, fades, book, timed mechanisms, ending), whose fields it binds under
// the scene data's names. The code, by file:
//   move_manager.cpp     scene start, per-frame step, the binding table
//   view_table.*         the 188 views and where each lies on the canvas; Display
//   navigation.*         turning and going back
//   hotspots.*           the hotspots into close-ups and lock panels
//   openers.cpp          the lock panels' openers (rows written from the lock descriptions)
//   menu_hints.cpp, shortcut.cpp, bonus.cpp, fades.cpp, book.cpp,
//   sequences.cpp, ending.cpp: the parts
class Rooms final : public MoveManager {
 public:
  // ---- Views -----------------------------------------------------------
  SceneObject* canvas = nullptr;               // move: the view canvas that Display moves
  SceneObject* navigationControls = nullptr;   // LeftRightBack: shown on the walls only
  SceneObject* parkedAside = nullptr;          // PMove_Go: kept at one place off the views
  SceneObject* snow = nullptr;                 // Pyuki_Go: over the snowy views only
  SceneObject* backBlocker = nullptr;          // No_Back: covers the back control while a sequence runs
  SceneObject* stairDoors = nullptr;           // T13OPEN_Go: shown exactly while open flag 13 is 1
  SceneObject* stairDoorsSeenAbove = nullptr;  // T13OPEN_Go2: the same
  // What the pictures show once something is opened (a box drawn open in every
  // view that sees it): each shown exactly while its flag is 1 (rooms' table
  // kShownWhen, in the same order).
  std::vector<SceneObject*> openedOverlays;  // Shown_Go
  int backBlocked = 0;  // NoBack_In: 1 while a timed sequence or an opener's wait runs; shows No_Back
  // kakure_In: 1 once the orb mechanism went off (tree runs, HEKOMI closed). Saved.
  int orbTriggered = 0;

  // The behaviours found at scene start, by their objects' names.
  SceneObject* itemsObject = nullptr;   // conect2: "ItemManager"
  SceneObject* rewardObject = nullptr;  // conect4: "AdmobReward"
  SceneObject* bannerObject = nullptr;  // conect6: "AdMobBanner"

  // ---- Sounds ------------------------------------------------------------
  Clip* unlock = nullptr;      // a lock panel opens
  Clip* lastUnlock = nullptr;  // lastunlock: a final door is unlocked
  Clip* press = nullptr;       // push1: the light's switch
  Clip* pageTurn = nullptr;    // book_Oto
  Clip* creak = nullptr;       // Gi_Oto: the moving door
  Clip* clink = nullptr;       // Kan_Oto: the menu
  Clip* paper = nullptr;       // Kami_Oto: the hints' and the bonus's panels
  // Sounds of the hotspots and the back rules (the generated tables name them
  // through the content tool's mapping of data names to members).
  Clip* open = nullptr;
  Clip* latticeSound = nullptr;      // tetugousi_Oto: the iron lattice
  Clip* woodSound = nullptr;         // Ki_Oto
  Clip* cushionSound = nullptr;      // Zabuton_Oto
  Clip* slidingDoorSound = nullptr;  // Husuma_Oto
  Clip* doorSound = nullptr;         // Door_Oto
  Clip* stairsSound = nullptr;       // Kai_Oto

  // ---- The parts ------------------------------------------------------------
  MenuHints menu;
  Shortcut shortcut;
  BonusEntry bonus;
  Fades fades;
  Book book;
  TimedMechanisms mechanisms;
  Ending ending;

  // ---- Start-up, per-frame step, save data (move_manager.cpp) -----------
  void start() override;
  void update() override;
  void clearSaved();   // All: clears the 26 saved integers in memory
  void reloadScene();  // GAMESCENE: loads "GameScene" again (scheduled by the bonus entry)

  // ---- Views (view_table.cpp) -------------------------------------------
  void Display();  // moves the canvas to the cell of wallNo; unknown ids are ignored

  // ---- Turning and going back (navigation.cpp) ---------------------------
  void turn(int direction);  // +1 right, -1 left
  void goBack();

  // ---- Hotspots (hotspots.cpp) ---------------------------------------------
  // Runs hotspot `index` of the hotspot table (rooms/hotspots.hpp); each row
  // is bound as the handler of its own name (AAKohi, AAKohipass, ...).
  void tapHotspot(std::size_t index);

  // ---- What the parts share --------------------------------------------------
  ItemManager* items() const { return items_; }
  ButtonPassManager* locks() const { return locks_; }
  AdmobReward* reward();      // on rewardObject, or null
  Behaviour* banner();        // on bannerObject, or null
  int bannerDestroyHandle();  // AdMobBanner.PushdestroyButton, or -1
  // Schedules one of this behaviour's bound steps (nothing for an unbound handle).
  void after(int handle, double seconds);
  // Looks the handles of a family of steps, or of named steps, up once.
  template <std::size_t N>
  const std::array<int, N>& handles(StepHandles<N>& h, const StepFamily& family);
  template <std::size_t N>
  const std::array<int, N>& handles(StepHandles<N>& h, const std::array<const char*, N>& names);

  // ---- Binding table (move_manager.cpp; the openers' in mechanisms_bind.cpp) --
  static void bind(ClassBuilder<Rooms>& b);
  static void bindMechanisms(ClassBuilder<Rooms>& b);

 private:
  // Resolved once at scene start.
  ItemManager* items_ = nullptr;
  ButtonPassManager* locks_ = nullptr;
  save::Mirror saved_;  // the 26 saved integers
  // The view the per-frame step last looked up, and what it found.
  std::string frameView_;
  rooms::ViewNeighbours neighbours_;  // told to the engine when the view changes
  bool frameWall_ = false;
  bool frameSnow_ = false;
  // The advert behaviours, looked up again only if their objects change.
  const SceneObject* rewardFrom_ = nullptr;
  AdmobReward* reward_ = nullptr;
  const SceneObject* bannerFrom_ = nullptr;
  Behaviour* banner_ = nullptr;
  int bannerDestroy_ = -1;

  // ---- The openers (openers.cpp) ---------------------------------------------
  // The handles the openers schedule by, looked up once.
  struct MechanismHandles {
    bool resolved = false;
    int display = -1, openStairDoors = -1;
  };
  MechanismHandles mech_;
  const MechanismHandles& mech();
  void passOpen(int index);  // opener index 0..22
  bool openerConditionHolds(int index) const;
  void openStairDoors();  // scheduled as "T13OPEN"
};

template <std::size_t N>
const std::array<int, N>& Rooms::handles(StepHandles<N>& h, const StepFamily& family) {
  if (!h.resolved) {
    h.at.fill(-1);
    for (int n = family.first; n <= family.last && static_cast<std::size_t>(n) < N; ++n)
      h.at[static_cast<std::size_t>(n)] = classInfo().handler(ClassBuilder<Rooms>::format(family.pattern, n));
    h.resolved = true;
  }
  return h.at;
}

template <std::size_t N>
const std::array<int, N>& Rooms::handles(StepHandles<N>& h, const std::array<const char*, N>& names) {
  if (!h.resolved) {
    for (std::size_t i = 0; i < N; ++i) h.at[i] = names[i] ? classInfo().handler(names[i]) : -1;
    h.resolved = true;
  }
  return h.at;
}

}  // namespace er
