// The search keeps the states it has still to explore packed: a packed state
// must unpack to exactly the state packed, whatever it holds against the
// reference state that packing subtracts.
#include "solver/packed_state.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "solver/game_session.hpp"

namespace er::solver {
namespace {

void expectSame(const GameState& back, const GameState& s, std::size_t i) {
  EXPECT_EQ(back.world.differenceFrom(s.world), "") << "state " << i;
  EXPECT_EQ(back.world.load, s.world.load) << "state " << i;
  EXPECT_EQ(back.world.objects, s.world.objects) << "state " << i;
  EXPECT_EQ(back.world.prefValues, s.world.prefValues) << "state " << i;
  EXPECT_EQ(back.world.prefNames, s.world.prefNames) << "state " << i;
  EXPECT_TRUE(back.ads == s.ads) << "state " << i;
}

// The first move of `kind` on `control` ("" for any) that the player makes
// (not the network's failure to show), or null.
const Move* find(const std::vector<Move>& moves, Move::Kind kind, const std::string& control) {
  for (const Move& m : moves)
    if (m.kind == kind && (control.empty() || m.control == control) && !m.failShow) return &m;
  return nullptr;
}

TEST(PackedState, UnpacksToExactlyTheStatePacked) {
  GameSession game(ER_CONTENT_DIR);
  game.world().loadNow("TitleScene");
  std::vector<GameState> states{game.save()};  // another scene than the reference's
  game.newGame();
  const GameState start = game.save();
  states.push_back(start);
  // From the start: a close-up and back, then the hints' rewarded advert
  // loaded, shown, watched to its reward and closed, each state kept.
  using K = Move::Kind;
  const std::pair<K, std::string> steps[] = {
      {K::Tap, "Hot_AATukue"}, {K::Tap, "BackButton"},      {K::AnswerLoad, "rewarded"}, {K::Tap, "MenuButton"},
      {K::Tap, "MenuHints"},   {K::Tap, "KouryakuWatchAd"}, {K::WatchAdvert, ""},        {K::CloseAdvert, ""},
  };
  for (const auto& [kind, control] : steps) {
    const std::vector<Move> moves = game.moves();
    const Move* m = find(moves, kind, control);
    ASSERT_NE(m, nullptr) << control;
    game.play(*m);
    states.push_back(game.save());
  }
  ASSERT_TRUE(std::any_of(states.begin(), states.end(), [](const GameState& s) { return s.ads.showing >= 0; }));
  ASSERT_TRUE(std::any_of(states.begin(), states.end(), [](const GameState& s) { return s.ads.rewardEarned; }));

  StatePacker packer(start);
  for (std::size_t i = 0; i < states.size(); ++i) expectSame(packer.unpack(packer.pack(states[i])), states[i], i);
  // And in a packer of another reference, longer or shorter than the state.
  StatePacker other(states.front());
  for (std::size_t i = 0; i < states.size(); ++i) expectSame(other.unpack(other.pack(states[i])), states[i], i);
}

}  // namespace
}  // namespace er::solver
