#pragma once
// The game as the solver plays it: the real engine, every behaviour and the
// content folder's scenes, headless, on a store in memory, with the advert
// SDK of model_ads.hpp. It saves and restores whole states (world and
// adverts), makes the identity of a state, and plays the moves a player has,
// writing each as console-script lines that replay it with `--script`.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/audio.hpp"
#include "base/geometry.hpp"
#include "base/log.hpp"
#include "content/assets.hpp"
#include "content/scene_loader.hpp"
#include "content/settings.hpp"
#include "core/behaviour.hpp"
#include "core/browser.hpp"
#include "core/world.hpp"
#include "core/world_snapshot.hpp"
#include "save/pref_store.hpp"
#include "solver/model_ads.hpp"

namespace er {
struct Control;
}

namespace er::solver {

struct GameState {
  WorldSnapshot world;
  ModelAdNetwork::State ads;
};

// 128 bits that name a state.
struct StateKey {
  std::uint64_t a = 0, b = 0;
  friend bool operator==(const StateKey&, const StateKey&) = default;
};
struct StateKeyHash {
  std::size_t operator()(const StateKey& k) const {
    return static_cast<std::size_t>(k.a ^ (k.b * 0x9e3779b97f4a7c15ull));
  }
};

// 128 bits that name these bytes.
StateKey keyOfBytes(const std::string& bytes);

// One move a player can make, as found in a state.
struct Move {
  // AnswerLoad and FailLoad are the network's, not the player's: a load
  // answered with an advert or with a failure; so is a tap that shows a
  // loaded advert with `failShow`: the network fails to show it.
  enum class Kind { Tap, Wait, CloseAdvert, WatchAdvert, AnswerLoad, FailLoad, Relaunch };
  bool network() const { return kind == Kind::AnswerLoad || kind == Kind::FailLoad || failShow; }
  Kind kind = Kind::Tap;
  Vec2 at;                // Tap: a point where the hit test reaches the control
  std::string control;    // Tap: the control's object name; AnswerLoad: the advert's format
  bool input = false;     // Tap: the control enters input on a lock panel
  bool failShow = false;  // Tap: the advert it shows fails to show
  // Tap: slot `select` is selected first (a tap on it), for a control that
  // reads which slot is selected.
  int select = 0;
  // With `select`: a check, not a move: the control does not read the
  // selection, and must lead where its plain tap leads.
  bool check = false;
};

// A move in words ("the tap on CONTROL", "waiting", ...), for reports and
// errors.
std::string moveName(const Move& m);

// What playing a move did: the script lines that replay it and how many taps
// the player made (a wait and an advert watched to its end are none).
struct Played {
  std::vector<std::string> lines;
  int taps = 0;
  // The saved keys the move set from 0 to 1, in the order written (the
  // store's own record of the move: docs/solver.md).
  std::vector<std::string> saved;
};

class GameSession {
 public:
  // With `atomicTaps`, a tap's own scheduled calls all run before the next
  // move (docs/solver.md); without, taps are tried between any two calls.
  explicit GameSession(const std::filesystem::path& contentDir, bool atomicTaps = true);
  // Another game on the same content, sharing its scenes, pictures and
  // sounds: a state taken in one restores in the other (states hold pictures
  // by address). Only reads the shared content, so sessions may run on
  // threads of their own.
  GameSession(GameSession& content, bool atomicTaps);
  ~GameSession();

  World& world() { return *world_; }
  ModelAdNetwork& ads() { return *ads_; }

  GameState save();
  void load(const GameState& s);

  // The identity of a state. `merged` leaves out the lock panels' input
  // positions (docs/solver.md says why that is sound).
  StateKey key(const GameState& s, bool merged);

  // The indexes of a snapshot's saved values in the order of their names
  // (sessions learn the store's names in the order their scenes ask).
  const std::vector<std::size_t>& prefOrder(const WorldSnapshot& w);
  // The lock panels' and the puzzles' input positions alone (their integer
  // arrays).
  StateKey lockInputsKey();

  // From a fresh launch: the title, then a new game, until the game scene
  // runs. Throws when the title has no reachable new-game control.
  Played newGame();
  // From a fresh launch with `save` in the store: the title, then Continue,
  // until the game scene runs.
  Played continueFrom(const std::vector<std::pair<std::string, int>>& save);
  // The moves of the current state.
  std::vector<Move> moves();
  // Plays `m`, with the store's record of the keys read and written on:
  // every key the move changes must go from 0 to 1 (the save's rule),
  // or play throws naming the move and the key.
  Played play(const Move& m);
  // Sets the saved key `name` to 1 in the running state, as a change made
  // elsewhere would: in the field of the behaviour that owns it (the copy the
  // game reads; the store follows at the end of the frame). False when no
  // behaviour of the running scene owns the key.
  bool setSaved(const std::string& name);
  // Whether `m` does not depend on the saved key `name` (0 now): playing `m`
  // and then setting the key, with a frame to draw it, gives the same state
  // (by whole keys) as setting it, with that frame, and then playing `m`. The
  // check that backs a declared read set (docs/solver.md). Leaves the
  // running state as it was.
  bool commutes(const Move& m, const std::string& name);

  // The saved keys the last move asked the store for, by name (the scene
  // loads of quitting and continuing read every key they load).
  std::vector<std::string> lastReads() const;
  // Quitting and starting again with Continue, from the running state: the
  // save stays, everything else starts again. It is not among moves(): the
  // search adds it to every state itself.
  // With `adInTime`, the title's interstitial is let through before Continue
  // is tapped, so that it shows over the game as it comes in: a network that
  // answers in time and one that does not give the two ways in.
  Played relaunch(bool adInTime = false);
  int relaunchTaps() const { return relaunchTaps_; }
  // While searching, the shortcut's counters are kept full after every move
  // (the session starts so); scripts are played with them as they are.
  void setFillShortcut(bool on) { fillShortcut_ = on; }
  // The selected slot is brought to the first slot that can be selected
  // after every move, when taps on the slots can bring it back (checked):
  // how many selections were moved so, and how many were left as they were
  // because the way back failed.
  std::size_t selectionsMoved() const { return selectionsMoved_; }
  // Also play every other control with each other slot selected first, as
  // a check that it leads where its plain tap leads (its moves carry
  // `check`): what backs the list of the controls that read the selection.
  void setCheckSelection(bool on) { checkSelection_ = on; }
  // The selection and its frame's place now, and set so (for the checks:
  // states compared but for the selection).
  struct Selection {
    int slot = 0;
    Vec3 frame;
  };
  Selection selection();
  void setSelection(const Selection& s);
  std::size_t selectionsKept() const { return selectionsKept_; }

  // A behaviour by class name in the running scene (null if none), and the
  // object one of its fields references.
  Behaviour* behaviour(const std::string& className) const;
  SceneObject* referencedObject(const std::string& className, const std::string& field) const;
  int intField(const std::string& className, const std::string& field) const;

  // Console lines that check the current state: the view and the managers'
  // non-zero integers.
  std::vector<std::string> expectLines();
  std::string debugLine();
  // For ER_SOLVER_DEBUG: an object's name by its drawing order, and in words
  // what tells two states apart in their keys (fields, objects, calls, adverts).
  std::string objectName(std::size_t i);
  std::string keyDiff(const GameState& a, const GameState& b);

 private:
  Log log_;
  Settings settings_;
  ClassRegistry classes_;
  AssetLibrary assets_;
  RecordingAudio audio_;
  RecordingBrowser browser_;
  std::unique_ptr<PrefStore> prefs_;
  PrefAccessRecord access_;  // what the last move read and wrote of the store
  // Each saved key's field, by key name, looked up once per scene load.
  std::int64_t savedLoad_ = -1;
  std::unordered_map<std::string, int*> savedFields_;
  std::unique_ptr<SceneLoader> ownLoader_;
  SceneLoader* loader_ = nullptr;
  void start(const Settings& settings, AssetLibrary& assets, const ClassRegistry& classes);
  std::unique_ptr<ModelAdNetwork> ads_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Snapshotter> snap_;
  std::string keyBytes_;
  std::shared_ptr<const std::vector<std::string>> keyNames_;
  std::vector<std::size_t> keyNameOrder_;
  std::vector<bool> latentObjects_, latentPictures_, clueDisplays_;
  std::int64_t latentLoad_ = -1;
  bool atomicTaps_ = true;
  std::int64_t lastOrigin_ = 0;
  int relaunchTaps_ = 1;
  std::int64_t shortcutLoad_ = -1;
  std::vector<int*> shortcutCounters_;
  int* shortcutCount_ = nullptr;
  bool fillShortcut_ = true;
  Played playMove(const Move& m);
  void fillShortcut();
  // The selection's field and each slot's selecting control and handler,
  // looked up once per scene load.
  std::int64_t selectionLoad_ = -1;
  int* selection_ = nullptr;
  Behaviour* items_ = nullptr;
  struct SlotControl {
    SceneObject* control = nullptr;
    int handler = -1;
  };
  std::vector<SlotControl> slots_;  // [k - 1]: slot k
  SceneObject* frame_ = nullptr;    // the selection's frame
  // Whether slot k can be selected now: its handler tried, then undone
  // (selecting changes only the selection and the frame's place).
  bool selectable(int k);
  std::size_t selectionsMoved_ = 0, selectionsKept_ = 0;
  bool checkSelection_ = false;
  void findSlots();
  void firstSelection(Played& p);
  bool selectSlot(int k, Played* p);
  // Whether a control's taps read which slot is selected.
  bool readsSelection(const Control& c) const;

  void frame();
  int settle();  // frames until no advert event is on its way
  std::optional<std::int64_t> nextChangeFrame();
  std::optional<Vec2> reachPoint(SceneObject& o);
  std::string tapLine(SceneObject& o, Vec2 at);
  Played tapControl(SceneObject& o, Vec2 at);
  // A title control's tap, then frames until the game scene runs.
  void tapIntoGame(SceneObject& control, Vec2 at, Played& p);
  SceneObject* controlCalling(const std::string& className, const std::string& handler);
  const std::vector<bool>& latentObjects();
};

}  // namespace er::solver
