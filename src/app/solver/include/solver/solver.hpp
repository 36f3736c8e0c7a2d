#pragma once
// The proof that the game can be finished from every state a player can
// reach: a search over the real game (game_session.hpp) from a start state
// through every move, save by save in the order of their values and on
// several workers, then backward reachability from the end over the states
// found, quitting and continuing included. docs/solver.md explains the method.
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "solver/game_session.hpp"
#include "solver/packed_state.hpp"

namespace er::solver {

struct SearchOptions {
  std::size_t maxStates = 0;  // 0: no bound
  int threads = 1;            // workers, each on a session of its own
  // Stop (a bounded search) once `residentBytes` says the process holds this
  // much memory; 0: no limit.
  std::size_t memoryLimit = 0;
  std::function<std::size_t()> residentBytes;
  std::ostream* progress = nullptr;
  // Set (by a signal handler, say) to end the search as a bounded one; it is
  // looked at after every slice of states, as the limits are.
  const std::atomic<bool>* stop = nullptr;
};

// What one search found.
struct SearchReport {
  std::string name;
  std::size_t states = 0;  // distinct states found (merged as docs/solver.md says)
  std::size_t saves = 0;   // distinct saves explored
  // Saves found, and how many of them were explored, by the sum of their
  // values, in rising order: how the saves grow with the progress.
  struct Level {
    std::int64_t sum = 0;
    std::size_t found = 0, explored = 0;
  };
  std::vector<Level> levels;
  // The saves that hold the most states: their number and values.
  struct BigSave {
    std::size_t states = 0;
    std::string values;  // the values that are not 0, as KEY=VALUE words
  };
  std::vector<BigSave> largest;
  std::size_t expanded = 0;  // states whose moves were all played
  std::size_t movesPlayed = 0;
  bool complete = true;      // false: the bound stopped it before the last state
  bool outOfMemory = false;  // the memory limit stopped it
  bool interrupted = false;  // SearchOptions::stop ended it
  double seconds = 0;
  // States from which the player cannot reach the end whatever the advert
  // network answers: not even with a network that never answers again.
  std::size_t deadStates = 0;
  // Of those, the ones that could reach the end with the network's help (an
  // advert filled or failed at the right moment).
  std::size_t needNetwork = 0;
  // Lock or puzzle positions that inputs could not bring back to the first
  // of their merged state, explored as states of their own.
  std::size_t keptApart = 0;
  // Selections moved to the first slot that can be selected, and those left
  // where they were because taps on the slots could not bring them back.
  std::size_t selectionsMoved = 0, selectionsKept = 0;
  std::size_t deadSaves = 0;  // saves that, continued, can no longer reach the end
  // The changes between saves: the pairs of saves one move leads between,
  // and the distinct sets of keys such a move sets (the store's record).
  std::size_t saveWays = 0, changeKinds = 0;
  // The changes on the first way from the start into the save of the dead
  // end reported, each as its keys and its move.
  std::vector<std::string> deadChanges;
  int longestShortest = -1;           // taps: the most any found state needs to the end
  int solutionTaps = -1;              // taps of the shortest solution from the start
  std::vector<std::string> solution;  // console script from a new game to the end
  std::vector<std::string> deadEnd;   // console script from a new game into a dead state
  std::optional<GameState> endState;  // where the solution ends
};

// Whether the state now running in the session is an end state.
using Goal = std::function<bool(GameSession&)>;

class Search {
 public:
  // `makeSession` gives the other workers their sessions (options.threads).
  Search(GameSession& game, SearchOptions options,
         const std::function<std::unique_ptr<GameSession>()>& makeSession = {});
  ~Search();
  // `start` runs in the session; `prefix` is the script that leads to it from
  // a new game (a new game itself is its first lines).
  SearchReport run(const std::string& name, const GameState& start, const std::vector<std::string>& prefix,
                   const Goal& goal);
  // The shortest way (in moves) from `from` to a state for which `target`
  // holds, searched directly over concrete states; none within `limit` states.
  std::optional<std::pair<std::vector<std::string>, GameState>> reach(const GameState& from, const Goal& target,
                                                                      std::size_t limit);

 private:
  GameSession& game_;
  SearchOptions options_;
  std::size_t movesPlayed_ = 0;
  // The graph of the states found. A state belongs to the save it holds;
  // every state also has the implicit move of quitting and continuing, to
  // its save's `relaunch` and `relaunchAd` states.
  static constexpr int kEnd = -1;  // an edge to an end screen
  struct Node {
    StateKey key;
    int save = -1;
    int parent = -1;          // the state it was first found from
    bool parentQuit = false;  // found by quitting and continuing from `parent`
    bool expanded = false;
    std::uint32_t edgeBegin = 0, edgeCount = 0;
  };
  struct GraphEdge {
    int to;  // a node, or kEnd
    int taps;
    bool network = false;  // only an answer of the advert network leads there
  };
  struct Save {
    std::vector<std::pair<std::string, std::int64_t>> values;  // by name; a missing key is 0 and left out
    std::int64_t level = 0;                                    // the sum of the values
    std::vector<int> nodes;
    int relaunch = -1;    // the state of quitting and continuing this save
    int relaunchAd = -1;  // the same with the title's interstitial in time (it may be the same state)
    // The first way into it from another save: that save, and the change
    // (the keys the move set, and the move).
    int from = -1;
    std::string changeIn;
    bool explored = false;
    // Until the save is explored: its states by key, and the states found
    // from lower saves that wait to be explored.
    // In shards by the key's first bits, so that the workers merge a
    // slice's results into them at once, each shard on one worker.
    static constexpr std::size_t kShards = 16;
    static std::size_t shardOf(const StateKey& k) { return static_cast<std::size_t>(k.a >> 60); }
    std::array<std::unordered_map<StateKey, int, StateKeyHash>, kShards> index;
    std::vector<std::pair<int, StatePacker::Packed>> waiting;
  };
  std::vector<Node> nodes_;
  std::vector<GraphEdge> edges_;
  std::vector<Save> saves_;
  std::unordered_map<StateKey, int, StateKeyHash> saveIndex_;
  std::set<std::pair<int, int>> saveWays_;  // (from, to) of the moves between saves
  std::set<std::string> changeKinds_;       // the sets of keys those moves set
  std::vector<int> next_;                   // after judge(): the next state on a shortest way to the end
  std::vector<char> nextQuit_;              // ... reached by quitting and continuing
  std::vector<int> dist_;                   // taps to the end
  int firstDead_ = -1;
  std::chrono::steady_clock::time_point started_;
  double lastReport_ = 0;

  // The save a snapshot holds, as "NAME=VALUE;" in the order of the names,
  // values 0 left out.
  std::string saveBytes(const WorldSnapshot& w);
  // The selections the sessions moved (or kept) so far.
  std::size_t selectionCounts(bool moved) const;
  // Its number; `from`, when not -1, is the save it was reached from, and no
  // value may be lower than there.
  int saveFor(const std::string& bytes, int from);
  int addNode(int save, const StateKey& key, int parent, bool parentQuit, bool* fresh);

  // What one worker found from one state, on its own session: the states
  // of other keys its moves lead to.
  struct Expanded {
    struct Out {
      bool goal = false;
      bool network = false;
      int taps = 0;
      StateKey key;
      bool sameSave = false;  // the save of the state it came from (then `save` is left empty)
      std::string save;
      std::string change;  // into another save: the keys the move set, and the move
      StatePacker::Packed state;
      // Filled while merging: the save and the node it leads to; `first`:
      // the first way into a state new in its slice.
      int toSave = -1;
      int to = -1;
      bool first = false;
    };
    std::vector<Out> outs;
    int keptApart = 0;
    std::size_t movesPlayed = 0;
  };
  Expanded expand(const StatePacker::Packed& state, const Goal& goal, const StatePacker& packer);
  Expanded relaunchFrom(const StatePacker::Packed& state, const StatePacker& packer);
  // Runs task(worker, i) for i < n on every worker.
  template <class Task>
  void onWorkers(std::size_t n, const Task& task);
  void exploreLevel(const std::vector<int>& saves, const Goal& goal, const StatePacker& packer, SearchReport& r);
  std::vector<std::unique_ptr<GameSession>> helperSessions_;
  std::vector<std::unique_ptr<Search>> helpers_;
  // One thread per helper, started once for the whole search.
  class Pool;
  std::unique_ptr<Pool> pool_;
  // Whether a limit (states, memory, a stop request) ends the search now;
  // marks the report bounded when one does.
  bool limitReached(SearchReport& r);
  void judge(SearchReport& r);
  struct Step {
    int to;  // a node, or kEnd
    bool quit;
  };
  void writeScripts(SearchReport& r, const GameState& start, const std::vector<std::string>& prefix, const Goal& goal);
  std::vector<std::string> replay(const GameState& start, const std::vector<std::string>& prefix,
                                  const std::vector<Step>& steps, const Goal& goal, GameState& at);

  struct Exit {
    StateKey key;
    std::vector<std::string> lines;
    int taps = 0;
    GameState state;
    bool goal = false;
    bool network = false;  // the last move was the advert network's
    std::string change;    // the keys the last move set, and the move (none: "")
  };
  // Plays every move from `s` and from every state with the same merged key
  // reached that way; calls `onExit` for each state of another key (and for
  // end states), and for each lock or puzzle position that inputs cannot
  // bring back to the one of `s` (named by its whole key: it is not merged).
  // Stops when `onExit` returns true. Returns how many were kept apart so.
  int closure(const GameState& s, const StateKey& key, const Goal& goal, bool wantLines,
              const std::function<bool(Exit&)>& onExit);
};

}  // namespace er::solver
