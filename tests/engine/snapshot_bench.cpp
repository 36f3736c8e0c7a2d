// What the solver pays per state on the shipped game: a whole-world snapshot
// taken and restored, and hit tests of the controls' points, in a world that
// stays as it is and in one that a restore has just changed.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/world_snapshot.hpp"
#include "model/item_manager.hpp"
#include "model/move_manager.hpp"
#include "support/game_world.hpp"

namespace er::test {
namespace {

// Two states of the game a few taps apart: the first view, and another view
// with an item picked up and a fade under way.
struct TwoStates : ShippedGame {
  Snapshotter snap{world()};
  WorldSnapshot first, second;
  TwoStates() {
    first = snap.take();
    callPublic(behaviourOn<ItemManager>("ItemManager"), "Push_Item1Get");
    auto& moves = behaviourOn<MoveManager>("MoveManager");
    moves.wallNo = "USIRO";
    callPublic(moves, "Display");
    callPublic(moves, "AAAFADE_0");
    run(0.2);
    second = snap.take();
  }
};

// A 9 by 9 grid of points over the screen.
std::vector<Vec2> grid() {
  std::vector<Vec2> points;
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 9; ++j)
      points.push_back(Vec2{kScreenRect.left + kScreenWidth * (static_cast<float>(i) + 0.5f) / 9,
                            kScreenRect.bottom + kScreenHeight * (static_cast<float>(j) + 0.5f) / 9});
  return points;
}

void BM_SnapshotTake(benchmark::State& state) {
  TwoStates g;
  for (auto _ : state) benchmark::DoNotOptimize(g.snap.take());
}
BENCHMARK(BM_SnapshotTake);

// Restores of two states in turn: every restore changes the world.
void BM_SnapshotRestore(benchmark::State& state) {
  TwoStates g;
  bool flip = false;
  for (auto _ : state) {
    g.snap.restore(flip ? g.first : g.second);
    flip = !flip;
  }
}
BENCHMARK(BM_SnapshotRestore);

// 81 hit tests of a world that does not change between them.
void BM_HitTestGrid(benchmark::State& state) {
  TwoStates g;
  const std::vector<Vec2> points = grid();
  for (auto _ : state)
    for (Vec2 p : points) benchmark::DoNotOptimize(g.world().hitTest(p));
  state.counters["per_test"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(points.size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HitTestGrid);

// One restore, then 81 hit tests: the solver's listing of a state's moves.
void BM_RestoreThenHitTestGrid(benchmark::State& state) {
  TwoStates g;
  const std::vector<Vec2> points = grid();
  bool flip = false;
  for (auto _ : state) {
    g.snap.restore(flip ? g.first : g.second);
    flip = !flip;
    for (Vec2 p : points) benchmark::DoNotOptimize(g.world().hitTest(p));
  }
}
BENCHMARK(BM_RestoreThenHitTestGrid);

}  // namespace
}  // namespace er::test

BENCHMARK_MAIN();
