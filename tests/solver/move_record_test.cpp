// The store's record of a move: the keys a move sets are exactly those in
// which the saves before and after it differ, each from 0 to 1; the game's
// behaviours read their own copies of the saved values, so a tap asks the
// store for no saved key (the sound switch's choice beside the save is read
// every frame), while quitting and continuing reads every saved key.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <map>
#include <string>
#include <vector>

#include "model/save_keys.hpp"
#include "solver/game_session.hpp"

namespace er::solver {
namespace {

// The saved values of a state that are not 0, by name.
std::map<std::string, std::int64_t> values(const GameState& s) {
  std::map<std::string, std::int64_t> out;
  for (std::size_t i = 0; i < s.world.prefValues.size(); ++i)
    if (s.world.prefValues[i] != WorldSnapshot::kNoValue && s.world.prefValues[i] != 0)
      out[(*s.world.prefNames)[i]] = s.world.prefValues[i];
  return out;
}

TEST(MoveRecord, NamesExactlyTheKeysAMoveSetsAndTapsReadNone) {
  GameSession game(ER_CONTENT_DIR);
  game.newGame();
  const GameState start = game.save();
  const std::vector<std::string> progress = save::allKeys();
  // Breadth first from a new game until the first moves that change the
  // save (the first pickups), every move's record checked on the way.
  std::deque<GameState> queue{start};
  std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
  std::size_t changing = 0;
  while (!queue.empty() && changing == 0 && seen.size() < 2000) {
    const GameState from = queue.front();
    queue.pop_front();
    game.load(from);
    const auto before = values(from);
    const std::vector<Move> moves = game.moves();
    for (const Move& m : moves) {
      game.load(from);
      const Played p = game.play(m);
      const GameState to = game.save();
      std::vector<std::string> changed;
      for (const auto& [key, v] : values(to))
        if (!before.contains(key)) changed.push_back(key);
      std::vector<std::string> saved = p.saved;
      std::sort(saved.begin(), saved.end());
      EXPECT_EQ(saved, changed) << moveName(m);
      changing += !saved.empty();
      if (m.kind == Move::Kind::Tap) {
        for (const std::string& key : game.lastReads()) {
          EXPECT_EQ(std::count(progress.begin(), progress.end(), key), 0)
              << moveName(m) << " asks the store for " << key;
        }
      }
      const StateKey k = game.key(to, false);
      if (seen.emplace(k.a, k.b).second) queue.push_back(to);
    }
  }
  EXPECT_GT(changing, 0u) << "no move changed the save within " << seen.size() << " states";

  game.load(start);
  game.relaunch();
  std::vector<std::string> read = game.lastReads();
  for (const std::string& key : progress)
    EXPECT_NE(std::find(read.begin(), read.end(), key), read.end()) << key << " is not read on continuing";
}

}  // namespace
}  // namespace er::solver
