#include "solver/solver.hpp"

#include "solver/packed_state.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <queue>
#include <stdexcept>
#include <unordered_map>

namespace er::solver {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kInf = std::numeric_limits<int>::max();

struct Edge {
  int to;
  int taps;
};

}  // namespace

bool Search::closure(const GameState& s, const StateKey& key, const Goal& goal, bool wantLines,
                     const std::function<bool(Exit&)>& onExit) {
  game_.load(s);
  const bool usePanels = !wantLines;
  StateKey panelKey = usePanels ? game_.inputsKey() : StateKey{};
  auto known = usePanels ? panels_.find(panelKey) : panels_.end();

  // Plays `m` from the running state and hands on a state of another key.
  // Returns 1 for a state of the same key, 2 when onExit asked to stop.
  auto step = [&](const Move& m, Exit& e, const std::vector<std::string>& linesBefore, int tapsBefore) {
    Played p = game_.play(m);
    ++movesPlayed_;
    e.state = game_.save();
    e.goal = goal(game_);
    e.key = game_.key(e.state, true);
    e.taps = tapsBefore + p.taps;
    if (wantLines) {
      e.lines = linesBefore;
      e.lines.insert(e.lines.end(), p.lines.begin(), p.lines.end());
    }
    if (e.key == key && !e.goal) return 1;
    return onExit(e) ? 2 : 0;
  };

  if (known != panels_.end()) {
    // This panel in this situation was explored before: the moves from this
    // state, then each way its inputs led elsewhere.
    ++panelReuses_;
    std::vector<Move> moves = game_.moves();
    for (std::size_t m = 0; m < moves.size(); ++m) {
      if (m > 0) game_.load(s);
      Exit e;
      if (step(moves[m], e, {}, 0) == 2) return true;
    }
    for (const auto& way : known->second.ways) {
      game_.load(s);
      int taps = 0;
      for (std::size_t i = 0; i + 1 < way.size(); ++i) {
        taps += game_.play(way[i]).taps;
        ++movesPlayed_;
      }
      Exit e;
      if (step(way.back(), e, {}, taps) == 2) return true;
    }
    return known->second.safe;
  }

  struct Inner {
    GameState state;
    int parent = -1;  // the inner state this one was reached from, by `move`
    Move move;
    std::vector<std::string> lines;
    int taps = 0;
  };
  std::vector<Inner> inner;
  std::vector<std::vector<int>> back;  // back[j]: the inner states with a move into j
  std::unordered_map<StateKey, int, StateKeyHash> seen;
  std::unordered_map<StateKey, std::vector<Move>, StateKeyHash> ways;
  inner.push_back(Inner{s, -1, {}, {}, 0});
  back.emplace_back();
  seen.emplace(game_.key(s, false), 0);
  auto pathTo = [&](int i, const Move& last) {
    std::vector<Move> path{last};
    for (int j = i; j > 0; j = inner[static_cast<std::size_t>(j)].parent) path.push_back(inner[static_cast<std::size_t>(j)].move);
    std::reverse(path.begin(), path.end());
    return path;
  };
  for (std::size_t i = 0; i < inner.size(); ++i) {
    game_.load(inner[i].state);
    std::vector<Move> moves = game_.moves();
    bool first = true;
    for (std::size_t m = 0; m < moves.size(); ++m) {
      // From the other input positions only input and waiting: every other
      // move reads no input position, so it leads where it leads from `s`.
      if (i > 0 && !moves[m].input && moves[m].kind != Move::Kind::Wait) continue;
      if (!first) game_.load(inner[i].state);
      first = false;
      Exit e;
      int r = step(moves[m], e, inner[i].lines, inner[i].taps);
      if (r == 2) return true;
      if (r == 0) {
        if (i > 0 && usePanels) ways.emplace(e.key, pathTo(static_cast<int>(i), moves[m]));
        continue;
      }
      StateKey full = game_.key(e.state, false);
      auto [it, fresh] = seen.emplace(full, static_cast<int>(inner.size()));
      if (fresh) {
        inner.push_back(Inner{std::move(e.state), static_cast<int>(i), moves[m], std::move(e.lines), e.taps});
        back.emplace_back();
      }
      back[static_cast<std::size_t>(it->second)].push_back(static_cast<int>(i));
    }
  }
  if (std::getenv("ER_SOLVER_DEBUG") && inner.size() > 20) {
    game_.load(s);
    std::fprintf(stderr, "closure of %zu at %s\n", inner.size(), game_.debugLine().c_str());
  }
  if (inner.size() == 1) return true;
  // Every merged state must lead back to the first: then what one of them
  // can reach, all can.
  std::vector<char> reaches(inner.size(), 0);
  std::deque<int> q{0};
  reaches[0] = 1;
  while (!q.empty()) {
    int j = q.front();
    q.pop_front();
    for (int i : back[static_cast<std::size_t>(j)])
      if (!reaches[static_cast<std::size_t>(i)]) {
        reaches[static_cast<std::size_t>(i)] = 1;
        q.push_back(i);
      }
  }
  bool safe = std::all_of(reaches.begin(), reaches.end(), [](char c) { return c != 0; });
  if (usePanels) {
    PanelWays pw;
    pw.safe = safe;
    for (auto& [k, w] : ways) pw.ways.push_back(std::move(w));
    panels_.emplace(panelKey, std::move(pw));
  }
  return safe;
}

SearchReport Search::run(const std::string& name, const GameState& start, const std::vector<std::string>& prefix,
                         const Goal& goal) {
  auto t0 = Clock::now();
  SearchReport r;
  r.name = name;
  movesPlayed_ = 0;

  std::vector<StateKey> keys;
  std::vector<int> parent;
  std::vector<char> isGoal, expanded;
  std::vector<std::vector<Edge>> edges;
  std::unordered_map<StateKey, int, StateKeyHash> index;
  std::deque<std::pair<int, StatePacker::Packed>> frontier;
  StatePacker packer(start);

  game_.load(start);
  auto addNode = [&](const StateKey& k, int from, bool atGoal) {
    int id = static_cast<int>(keys.size());
    keys.push_back(k);
    parent.push_back(from);
    isGoal.push_back(atGoal ? 1 : 0);
    expanded.push_back(0);
    edges.emplace_back();
    index.emplace(k, id);
    return id;
  };
  addNode(game_.key(start, true), -1, goal(game_));
  if (!isGoal[0]) frontier.emplace_back(0, packer.pack(start));

  while (!frontier.empty()) {
    if (options_.maxStates && keys.size() >= options_.maxStates) {
      r.complete = false;
      break;
    }
    auto [id, packed] = std::move(frontier.front());
    frontier.pop_front();
    GameState state = packer.unpack(packed);
    packed = {};
    const StateKey here = keys[static_cast<std::size_t>(id)];  // a copy: new states grow `keys`
    bool safe = closure(state, here, goal, false, [&](Exit& e) {
      auto it = index.find(e.key);
      int to;
      if (it == index.end()) {
        if (std::getenv("ER_SOLVER_DEBUG") && keys.size() % 97 == 0) {
          game_.load(e.state);
          std::fprintf(stderr, "state %zu: %s\n", keys.size(), game_.debugLine().c_str());
        }
        to = addNode(e.key, id, e.goal);
        if (!e.goal) frontier.emplace_back(to, packer.pack(e.state));
      } else {
        to = it->second;
      }
      auto& out = edges[static_cast<std::size_t>(id)];
      auto same = std::find_if(out.begin(), out.end(), [&](const Edge& x) { return x.to == to; });
      if (same == out.end()) out.push_back(Edge{to, e.taps});
      else same->taps = std::min(same->taps, e.taps);
      return false;
    });
    if (!safe) ++r.unsafeMerges;
    expanded[static_cast<std::size_t>(id)] = 1;
    ++r.expanded;
    if (options_.progress && r.expanded % 2000 == 0)
      *options_.progress << "  " << name << ": " << r.expanded << " states expanded, " << keys.size() << " found, "
                         << frontier.size() << " waiting\n"
                         << std::flush;
  }
  r.states = keys.size();
  r.movesPlayed = movesPlayed_;

  // Backward: taps to the end from every state (Dijkstra over reversed edges).
  std::size_t n = keys.size();
  std::vector<std::vector<Edge>> rev(n);
  for (std::size_t i = 0; i < n; ++i)
    for (const Edge& e : edges[i]) rev[static_cast<std::size_t>(e.to)].push_back(Edge{static_cast<int>(i), e.taps});
  std::vector<int> dist(n, kInf);
  using Item = std::pair<int, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> pq;
  for (std::size_t i = 0; i < n; ++i)
    if (isGoal[i]) {
      dist[i] = 0;
      pq.emplace(0, static_cast<int>(i));
    }
  while (!pq.empty()) {
    auto [d, v] = pq.top();
    pq.pop();
    if (d != dist[static_cast<std::size_t>(v)]) continue;
    for (const Edge& e : rev[static_cast<std::size_t>(v)]) {
      int nd = d + e.taps;
      if (nd < dist[static_cast<std::size_t>(e.to)]) {
        dist[static_cast<std::size_t>(e.to)] = nd;
        pq.emplace(nd, e.to);
      }
    }
  }
  // States that may still reach a state the bound left unexpanded are not
  // judged.
  std::vector<char> open(n, 0);
  std::deque<int> q;
  for (std::size_t i = 0; i < n; ++i)
    if (!isGoal[i] && !expanded[i]) {
      open[i] = 1;
      q.push_back(static_cast<int>(i));
    }
  while (!q.empty()) {
    int v = q.front();
    q.pop_front();
    for (const Edge& e : rev[static_cast<std::size_t>(v)])
      if (!open[static_cast<std::size_t>(e.to)]) {
        open[static_cast<std::size_t>(e.to)] = 1;
        q.push_back(e.to);
      }
  }
  int firstDead = -1;
  for (std::size_t i = 0; i < n; ++i) {
    if (dist[i] != kInf) {
      r.longestShortest = std::max(r.longestShortest, dist[i]);
    } else if (!open[i]) {
      ++r.deadStates;
      if (firstDead < 0) firstDead = static_cast<int>(i);  // found first: fewest moves from the start
    }
  }

  // Scripts, replayed on the game: each step finds again the way from the
  // state actually reached to the next state's key.
  auto replay = [&](const std::vector<int>& path) {
    std::vector<std::string> lines = prefix;
    GameState at = start;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
      const StateKey target = keys[static_cast<std::size_t>(path[i + 1])];
      bool found = false;
      const StateKey from = keys[static_cast<std::size_t>(path[i])];
      closure(at, from, goal, true, [&](Exit& e) {
        if (!(e.key == target)) return false;
        lines.insert(lines.end(), e.lines.begin(), e.lines.end());
        at = std::move(e.state);
        found = true;
        return true;
      });
      if (!found) throw std::runtime_error("solver: a found step could not be played again");
    }
    game_.load(at);
    return lines;
  };

  if (dist[0] != kInf) {
    r.solutionTaps = dist[0];
    std::vector<int> path{0};
    for (int v = 0; !isGoal[static_cast<std::size_t>(v)];) {
      const Edge* best = nullptr;
      for (const Edge& e : edges[static_cast<std::size_t>(v)])
        if (dist[static_cast<std::size_t>(e.to)] != kInf && e.taps + dist[static_cast<std::size_t>(e.to)] == dist[static_cast<std::size_t>(v)] &&
            (!best || e.taps < best->taps))
          best = &e;
      if (!best) throw std::logic_error("solver: no edge on a shortest path");
      v = best->to;
      path.push_back(v);
    }
    r.solution = replay(path);
    r.endState = game_.save();
    r.solution.push_back("# the end");
    auto more = game_.expectLines();
    r.solution.insert(r.solution.end(), more.begin(), more.end());
  }
  if (firstDead >= 0) {
    std::vector<int> path;
    for (int v = firstDead; v >= 0; v = parent[static_cast<std::size_t>(v)]) path.push_back(v);
    std::reverse(path.begin(), path.end());
    r.deadEnd = replay(path);
    r.deadEnd.push_back("# a state from which the end can no longer be reached");
    auto more = game_.expectLines();
    r.deadEnd.insert(r.deadEnd.end(), more.begin(), more.end());
  }
  r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  return r;
}

std::optional<std::pair<std::vector<std::string>, GameState>> Search::reach(const GameState& from, const Goal& target,
                                                                            std::size_t limit) {
  struct Node {
    GameState state;
    std::vector<std::string> lines;
  };
  std::deque<Node> q;
  std::unordered_map<StateKey, char, StateKeyHash> seen;
  q.push_back(Node{from, {}});
  seen.emplace(game_.key(from, false), 1);
  while (!q.empty() && seen.size() < limit) {
    Node cur = std::move(q.front());
    q.pop_front();
    game_.load(cur.state);
    std::vector<Move> moves = game_.moves();
    for (std::size_t m = 0; m < moves.size(); ++m) {
      if (m > 0) game_.load(cur.state);
      Played p = game_.play(moves[m]);
      std::vector<std::string> lines = cur.lines;
      lines.insert(lines.end(), p.lines.begin(), p.lines.end());
      GameState next = game_.save();
      if (target(game_)) return std::make_pair(std::move(lines), std::move(next));
      if (seen.emplace(game_.key(next, false), 1).second) q.push_back(Node{std::move(next), std::move(lines)});
    }
  }
  return std::nullopt;
}

}  // namespace er::solver
