// The store's record of a move: the keys a move sets are exactly those in
// which the saves before and after it differ, each from 0 to 1; the game's
// behaviours read their own copies of the saved values, so a tap asks the
// store for no saved key (the sound switch's choice beside the save is read
// every frame), while quitting and continuing reads every saved key.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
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

// The first move breadth first from a new game that changes the save (a
// pickup), with the state it is played from, and the new game's state.
struct FirstChange {
  GameState start, from;
  Move move;
};
FirstChange firstChange(GameSession& game) {
  game.newGame();
  const GameState start = game.save();
  std::deque<GameState> queue{start};
  std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
  while (!queue.empty() && seen.size() < 2000) {
    const GameState from = queue.front();
    queue.pop_front();
    game.load(from);
    for (const Move& m : game.moves()) {
      game.load(from);
      if (!game.play(m).saved.empty()) {
        game.load(from);
        return {start, from, m};
      }
      const GameState to = game.save();
      const StateKey k = game.key(to, false);
      if (seen.emplace(k.a, k.b).second) queue.push_back(to);
    }
  }
  throw std::runtime_error("no move changes the save");
}

// Whether a tap depends on a saved key is checked by commutation. The first
// view's desk leads to its close-up until the room's door is open, so the
// tap on it depends on that door's key, and on no item of the bonus area's.
// A pickup sets its own key: set before or after, the item ends up taken and
// nothing else differs, so the two commute. And every saved key of the game
// scene has the field its owner reads.
TEST(MoveRecord, TapsCommuteWithTheKeysTheyDoNotRead) {
  GameSession game(ER_CONTENT_DIR);
  const auto [start, from, pickup] = firstChange(game);
  game.load(from);
  const std::vector<std::string> own = game.play(pickup).saved;
  ASSERT_EQ(own.size(), 1u);
  game.load(start);
  const Move* desk = nullptr;
  const std::vector<Move> moves = game.moves();
  for (const Move& m : moves)
    if (m.kind == Move::Kind::Tap && m.control == "Hot_AATukue" && m.select == 0) desk = &m;
  ASSERT_NE(desk, nullptr);
  struct Case {
    const GameState& at;
    const Move& move;
    std::string key;
    bool commutes;
  };
  const Case cases[] = {
      {start, *desk, "KEY_T7OPEN", false},
      {start, *desk, "KEY_HAVEITEM40", true},
      {from, pickup, own[0], true},
      {from, pickup, own[0] == "KEY_HAVEITEM40" ? "KEY_HAVEITEM41" : "KEY_HAVEITEM40", true},
  };
  for (const Case& c : cases) {
    game.load(c.at);
    const StateKey was = game.key(c.at, false);
    EXPECT_EQ(game.commutes(c.move, c.key), c.commutes) << moveName(c.move) << " and " << c.key;
    EXPECT_EQ(game.key(game.save(), false), was) << "the check left the state changed";
  }
  for (const std::string& key : save::allKeys()) {
    // The title's key, and the orb panels' holders (arrays, written as
    // their elements' keys), are set otherwise.
    if (key == save::kDate2 || key.rfind("KEY_PANEL", 0) == 0) continue;
    game.load(from);
    EXPECT_TRUE(game.setSaved(key)) << key << " has no field";
  }
  EXPECT_FALSE(game.setSaved("KEY_NONE"));
}

}  // namespace
}  // namespace er::solver
