#pragma once
// The proof that the game can be finished from every state a player can
// reach: a search over the real game (game_session.hpp) from a start state
// through every move, then backward reachability from the end over the
// states found. docs/solver.md explains the method.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "solver/game_session.hpp"

namespace er::solver {

struct SearchOptions {
  std::size_t maxStates = 0;  // 0: no bound
  std::ostream* progress = nullptr;
};

// What one search found.
struct SearchReport {
  std::string name;
  std::size_t states = 0;        // distinct states found (merged as docs/solver.md says)
  std::size_t expanded = 0;      // states whose moves were all played
  std::size_t movesPlayed = 0;
  bool complete = true;          // false: the bound stopped it before the last state
  double seconds = 0;
  std::size_t deadStates = 0;    // states from which the end cannot be reached
  std::size_t unsafeMerges = 0;  // merged input positions that could not all be undone
  int longestShortest = -1;      // taps: the most any found state needs to the end
  int solutionTaps = -1;         // taps of the shortest solution from the start
  std::vector<std::string> solution;  // console script from a new game to the end
  std::vector<std::string> deadEnd;   // console script from a new game into a dead state
  std::optional<GameState> endState;  // where the solution ends
};

// Whether the state now running in the session is an end state.
using Goal = std::function<bool(GameSession&)>;

class Search {
 public:
  Search(GameSession& game, SearchOptions options) : game_(game), options_(std::move(options)) {}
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
  // What a lock panel's inputs led to, by GameSession::inputsKey: the moves
  // from the panel's first state to each distinct state of another key, and
  // whether every input position could be undone.
  struct PanelWays {
    std::vector<std::vector<Move>> ways;
    bool safe = true;
  };
  std::unordered_map<StateKey, PanelWays, StateKeyHash> panels_;
  std::size_t panelReuses_ = 0;

  struct Exit {
    StateKey key;
    std::vector<std::string> lines;
    int taps = 0;
    GameState state;
    bool goal = false;
  };
  // Plays every move from `s` and from every state with the same merged key
  // reached that way; calls `onExit` for each state of another key (and for
  // end states). Stops when `onExit` returns true. Returns whether every
  // merged state found can get back to `s`.
  bool closure(const GameState& s, const StateKey& key, const Goal& goal, bool wantLines,
               const std::function<bool(Exit&)>& onExit);
};

}  // namespace er::solver
