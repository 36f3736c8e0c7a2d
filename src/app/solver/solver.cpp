#include "solver/solver.hpp"

#include "solver/packed_state.hpp"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <queue>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace er::solver {

namespace {

using Clock = std::chrono::steady_clock;
// Marks a state with no known way to the end. Taps are added only to finite distances, so the sum
// never starts from this value.
constexpr int kInf = std::numeric_limits<int>::max();

struct Edge {
  int to;
  int taps;
};

}  // namespace

// The helpers' threads, started once: run(n, task) hands out task(w, i) for
// i < n to worker w (0 is the calling thread) and returns when all are done,
// rethrowing the first error.
class Search::Pool {
 public:
  explicit Pool(std::size_t helpers) {
    for (std::size_t w = 1; w <= helpers; ++w) threads_.emplace_back([this, w] { loop(w); });
  }
  ~Pool() {
    {
      std::lock_guard<std::mutex> lock(m_);
      quit_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }
  void run(std::size_t n, const std::function<void(std::size_t, std::size_t)>& task) {
    {
      std::lock_guard<std::mutex> lock(m_);
      task_ = &task;
      n_ = n;
      next_ = 0;
      busy_ = threads_.size();
      error_ = nullptr;
      ++round_;
    }
    wake_.notify_all();
    work(0);
    std::unique_lock<std::mutex> lock(m_);
    done_.wait(lock, [&] { return busy_ == 0; });
    task_ = nullptr;
    if (error_) std::rethrow_exception(error_);
  }

 private:
  void loop(std::size_t w) {
    std::uint64_t seen = 0;
    while (true) {
      {
        std::unique_lock<std::mutex> lock(m_);
        wake_.wait(lock, [&] { return quit_ || round_ != seen; });
        if (quit_) return;
        seen = round_;
      }
      work(w);
      std::lock_guard<std::mutex> lock(m_);
      if (--busy_ == 0) done_.notify_one();
    }
  }
  void work(std::size_t w) {
    try {
      for (std::size_t i; (i = next_++) < n_;) (*task_)(w, i);
    } catch (...) {
      std::lock_guard<std::mutex> lock(m_);
      if (!error_) error_ = std::current_exception();
      next_ = n_;
    }
  }
  std::vector<std::thread> threads_;
  std::mutex m_;
  std::condition_variable wake_, done_;
  const std::function<void(std::size_t, std::size_t)>* task_ = nullptr;
  std::size_t n_ = 0, busy_ = 0;
  std::atomic<std::size_t> next_{0};
  std::uint64_t round_ = 0;
  bool quit_ = false;
  std::exception_ptr error_;
};

Search::Search(GameSession& game, SearchOptions options,
               const std::function<std::unique_ptr<GameSession>()>& makeSession)
    : game_(game), options_(std::move(options)) {
  for (int i = 1; i < options_.threads && makeSession; ++i) {
    helperSessions_.push_back(makeSession());
    SearchOptions one = options_;
    one.threads = 1;
    helpers_.push_back(std::make_unique<Search>(*helperSessions_.back(), one));
  }
  pool_ = std::make_unique<Pool>(helpers_.size());
}

Search::~Search() = default;

bool Search::limitReached(SearchReport& r) {
  bool stop = false;
  if (options_.maxStates && nodes_.size() >= options_.maxStates) stop = true;
  if (options_.stop && options_.stop->load()) stop = r.interrupted = true;
  if (options_.memoryLimit && options_.residentBytes && options_.residentBytes() >= options_.memoryLimit)
    stop = r.outOfMemory = true;
  if (stop) r.complete = false;  // the rest stays unexplored
  return stop;
}

int Search::closure(const GameState& s, const StateKey& key, const Goal& goal, bool wantLines,
                    const std::function<bool(Exit&)>& onExit) {
  game_.load(s);

  // Plays `m` from the running state and hands on a state of another key.
  // Returns 1 for a state of the same key, 2 when onExit asked to stop.
  auto step = [&](const Move& m, Exit& e, const std::vector<std::string>& linesBefore, int tapsBefore) {
    Played p = game_.play(m);
    ++movesPlayed_;
    e.state = game_.save();
    e.goal = goal(game_);
    e.key = game_.key(e.state, true);
    e.taps = tapsBefore + p.taps;
    e.network = m.network();
    e.change.clear();
    if (!p.saved.empty()) {
      for (const auto& k : p.saved) e.change += k + " ";
      e.change += "(" + moveName(m) + ")";
    }
    if (wantLines) {
      e.lines = linesBefore;
      e.lines.insert(e.lines.end(), p.lines.begin(), p.lines.end());
    }
    if (e.key == key && !e.goal) return 1;
    return onExit(e) ? 2 : 0;
  };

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
  inner.push_back(Inner{s, -1, {}, {}, 0});
  back.emplace_back();
  seen.emplace(game_.key(s, false), 0);
  for (std::size_t i = 0; i < inner.size(); ++i) {
    game_.load(inner[i].state);
    std::vector<Move> moves = game_.moves();
    bool first = true;
    StateKey plain;  // where the last plain tap led (merged), for the checks that follow it
    GameSession::Selection plainSelection;
    for (std::size_t m = 0; m < moves.size(); ++m) {
      // From the other input positions only input and waiting: every other
      // move reads no input position, so it leads where it leads from `s`.
      if (i > 0 && !moves[m].input && moves[m].kind != Move::Kind::Wait) continue;
      if (!first) game_.load(inner[i].state);
      first = false;
      if (moves[m].check) {
        // A control that is not listed as reading the selection must lead
        // where its plain tap led, whichever slot is selected.
        // Compared but for the selection, which stays where it was put.
        game_.play(moves[m]);
        ++movesPlayed_;
        game_.setSelection(plainSelection);
        if (!(game_.key(game_.save(), true) == plain))
          throw std::runtime_error("solver: the control " + moves[m].control + " does something else with slot " +
                                   std::to_string(moves[m].select) +
                                   " selected, but is not among the controls that read the selection");
        continue;
      }
      Exit e;
      int r = step(moves[m], e, inner[i].lines, inner[i].taps);
      if (moves[m].kind == Move::Kind::Tap && moves[m].select == 0) {
        plain = e.key;
        plainSelection = game_.selection();
      }
      if (r == 2) return 0;
      if (r == 0) continue;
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
  if (inner.size() == 1) return 0;
  // Every merged state must lead back to the first: then what one of them
  // can reach, all can.
  std::vector<char> reaches(inner.size(), 0);
  std::deque<int> q;
  auto spread = [&](int from) {  // marks `from` and every inner state with a way into it
    reaches[static_cast<std::size_t>(from)] = 1;
    q.push_back(from);
    while (!q.empty()) {
      int j = q.front();
      q.pop_front();
      for (int i : back[static_cast<std::size_t>(j)])
        if (!reaches[static_cast<std::size_t>(i)]) {
          reaches[static_cast<std::size_t>(i)] = 1;
          q.push_back(i);
        }
    }
  };
  spread(0);
  // A position that cannot be brought back by inputs alone matters when it
  // holds a lock panel's or a puzzle's input: what a move does there may not
  // be what it does from the first position. Such a position is not merged:
  // it is handed on as a state of its own (named by its whole key, merged
  // positions included), explored from itself, so that its own fate is
  // judged. Every merged position that can reach it is then covered too: if
  // it can reach the end, they can; if it cannot, it is a dead end that is
  // reported. (In the bonus area a placing puzzle's tap leaves the selection
  // frame where the item's slot was, so a piece taken off and put back with
  // another slot leaves the frame elsewhere, and only some orders of taps
  // bring the first state back.) The music switch and the hint page change
  // nothing but themselves, and quitting brings every position back, so they
  // need no such care.
  int apart = 0;
  if (!std::all_of(reaches.begin(), reaches.end(), [](char c) { return c != 0; })) {
    game_.load(s);
    const StateKey first = game_.lockInputsKey();
    for (std::size_t j = 0; j < inner.size(); ++j) {
      if (reaches[j]) continue;
      game_.load(inner[j].state);
      if (game_.lockInputsKey() == first) continue;
      if (std::getenv("ER_SOLVER_DEBUG")) {
        std::string path;
        for (int v = static_cast<int>(j); v > 0; v = inner[static_cast<std::size_t>(v)].parent)
          path = inner[static_cast<std::size_t>(v)].move.control + " " + path;
        std::string here = game_.debugLine();
        game_.load(s);
        std::fprintf(stderr, "kept apart (cannot be undone by inputs): %s\n  by %s\n  from %s\n", here.c_str(),
                     path.c_str(), game_.debugLine().c_str());
      }
      Exit e;
      e.state = inner[j].state;
      e.key = game_.key(e.state, false);
      e.taps = inner[j].taps;
      e.lines = inner[j].lines;
      e.goal = false;
      ++apart;
      if (onExit(e)) return apart;
      spread(static_cast<int>(j));
    }
  }
  return apart;
}

SearchReport Search::run(const std::string& name, const GameState& start, const std::vector<std::string>& prefix,
                         const Goal& goal) {
  auto t0 = Clock::now();
  SearchReport r;
  r.name = name;
  movesPlayed_ = 0;
  // An earlier search's graph goes, its memory given back to the system, so
  // that the memory limit counts this search alone.
  std::vector<Node>().swap(nodes_);
  std::vector<GraphEdge>().swap(edges_);
  std::vector<Save>().swap(saves_);
  std::unordered_map<StateKey, int, StateKeyHash>().swap(saveIndex_);
  saveWays_.clear();
  changeKinds_.clear();
  std::vector<int>().swap(dist_);
  std::vector<int>().swap(next_);
  std::vector<char>().swap(nextQuit_);
#ifdef __GLIBC__
  malloc_trim(0);
#endif
  StatePacker packer(start);
  const std::size_t moved0 = selectionCounts(true), kept0 = selectionCounts(false);

  game_.load(start);
  if (goal(game_)) throw std::runtime_error("solver: the search starts at the end");
  const int startSave = saveFor(saveBytes(start.world), -1);
  addNode(startSave, game_.key(start, true), -1, false, nullptr);
  saves_[static_cast<std::size_t>(startSave)].waiting.emplace_back(0, packer.pack(start));

  // Saves in the order of their sum: every change of the save only ever sets
  // values (saveFor checks it), so all ways into a save are known before it
  // is explored. The saves of one sum lead only to higher sums: they are
  // explored together, breadth first, on every worker, and the results are
  // merged in a fixed order, so they do not depend on the number of workers.
  started_ = t0;
  lastReport_ = 0;
  while (true) {
    std::int64_t level = INT64_MAX;
    for (const Save& sv : saves_)
      if (!sv.explored && !sv.waiting.empty()) level = std::min(level, sv.level);
    if (level == INT64_MAX) break;
    if (r.outOfMemory || r.interrupted || limitReached(r)) {
      r.complete = false;
      break;
    }
    std::vector<int> batch;
    for (std::size_t d = 0; d < saves_.size(); ++d)
      if (!saves_[d].explored && !saves_[d].waiting.empty() && saves_[d].level == level)
        batch.push_back(static_cast<int>(d));
    exploreLevel(batch, goal, packer, r);
  }
  r.states = nodes_.size();
  std::map<std::int64_t, SearchReport::Level> levels;
  for (const Save& sv : saves_) {
    SearchReport::Level& l = levels[sv.level];
    l.sum = sv.level;
    ++l.found;
    l.explored += sv.explored;
  }
  for (auto& [sum, l] : levels) r.levels.push_back(l);
  std::vector<std::size_t> bySize(saves_.size());
  for (std::size_t i = 0; i < bySize.size(); ++i) bySize[i] = i;
  constexpr std::size_t kLargest = 3;
  const std::size_t shown = std::min(kLargest, bySize.size());
  std::partial_sort(bySize.begin(), bySize.begin() + static_cast<std::ptrdiff_t>(shown), bySize.end(),
                    [&](std::size_t a, std::size_t b) {
                      return saves_[a].nodes.size() != saves_[b].nodes.size()
                                 ? saves_[a].nodes.size() > saves_[b].nodes.size()
                                 : a < b;
                    });
  for (std::size_t i = 0; i < shown; ++i) {
    const Save& sv = saves_[bySize[i]];
    SearchReport::BigSave b;
    b.states = sv.nodes.size();
    for (const auto& [key, v] : sv.values)
      if (v) b.values += (b.values.empty() ? "" : " ") + key + "=" + std::to_string(v);
    r.largest.push_back(std::move(b));
  }
  r.saveWays = saveWays_.size();
  r.changeKinds = changeKinds_.size();
  r.selectionsMoved = selectionCounts(true) - moved0;
  r.selectionsKept = selectionCounts(false) - kept0;
  judge(r);
  // The scripts are played as the game plays them: with the shortcut's
  // counters as they are.
  game_.setFillShortcut(false);
  writeScripts(r, start, prefix, goal);
  game_.setFillShortcut(true);
  r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  return r;
}

std::size_t Search::selectionCounts(bool moved) const {
  std::size_t n = moved ? game_.selectionsMoved() : game_.selectionsKept();
  for (const auto& h : helperSessions_) n += moved ? h->selectionsMoved() : h->selectionsKept();
  return n;
}

// Writes the save as text such as `A=1;B=1;`. Equal saves must give equal text, so zero values are
// left out and the order is fixed by prefOrder; saveFor also searches these names by bisection and
// needs them sorted.
std::string Search::saveBytes(const WorldSnapshot& w) {
  std::string out;
  for (std::size_t i : game_.prefOrder(w)) {
    std::int64_t v = i < w.prefValues.size() ? w.prefValues[i] : WorldSnapshot::kNoValue;
    if (v == WorldSnapshot::kNoValue || v == 0) continue;  // a missing key reads as 0
    out += (*w.prefNames)[i];
    out += '=';
    out += std::to_string(v);
    out += ';';
  }
  return out;
}

int Search::saveFor(const std::string& bytes, int from) {
  auto [it, fresh] = saveIndex_.emplace(keyOfBytes(bytes), static_cast<int>(saves_.size()));
  if (fresh) {
    Save sv;
    std::size_t at = 0;
    while (at < bytes.size()) {
      std::size_t eq = bytes.find('=', at), end = bytes.find(';', eq);
      std::int64_t v = std::stoll(bytes.substr(eq + 1, end - eq - 1));
      sv.values.emplace_back(bytes.substr(at, eq - at), v);
      sv.level += v;
      at = end + 1;
    }
    if (std::getenv("ER_SOLVER_DEBUG")) {
      std::string line;
      for (const auto& [name, v] : sv.values)
        if (v) line += " " + name + (v == 1 ? std::string() : "=" + std::to_string(v));
      std::fprintf(stderr, "save %zu (sum %lld):%s\n", saves_.size(), static_cast<long long>(sv.level), line.c_str());
    }
    saves_.push_back(std::move(sv));
  }
  if (from >= 0 && it->second != from) {
    const auto& before = saves_[static_cast<std::size_t>(from)].values;
    const auto& after = saves_[static_cast<std::size_t>(it->second)].values;
    for (const auto& [name, v] : before) {
      auto a = std::lower_bound(after.begin(), after.end(), std::pair<std::string, std::int64_t>{name, INT64_MIN});
      std::int64_t now = a != after.end() && a->first == name ? a->second : 0;
      if (now < v)
        throw std::runtime_error("solver: a saved value went down, from " + std::to_string(v) + " to " +
                                 std::to_string(now) + ": " + name);
    }
    if (saves_[static_cast<std::size_t>(it->second)].explored)
      throw std::logic_error("solver: a way into a save already explored");
  }
  return it->second;
}

int Search::addNode(int save, const StateKey& key, int parent, bool parentQuit, bool* fresh) {
  Save& sv = saves_[static_cast<std::size_t>(save)];
  auto [it, isNew] = sv.index[Save::shardOf(key)].emplace(key, static_cast<int>(nodes_.size()));
  if (fresh) *fresh = isNew;
  if (!isNew) return it->second;
  Node n;
  n.key = key;
  n.save = save;
  n.parent = parent;
  n.parentQuit = parentQuit;
  nodes_.push_back(n);
  sv.nodes.push_back(it->second);
  return it->second;
}

Search::Expanded Search::expand(const StatePacker::Packed& packed, const Goal& goal, const StatePacker& packer) {
  static const bool debug = std::getenv("ER_SOLVER_DEBUG") != nullptr;
  Expanded out;
  GameState state = packer.unpack(packed);
  game_.load(state);
  const StateKey here = game_.key(state, true);
  if (debug) {
    // Every state explored, and what tells it from the first alike in words.
    static std::mutex m;
    static std::unordered_map<std::string, std::string> firstOf;
    std::string dl = game_.debugLine();
    std::string diff;
    {
      std::lock_guard<std::mutex> lock(m);
      auto [it, fresh] = firstOf.emplace(dl, packed.bytes);
      if (!fresh) {
        StatePacker::Packed other{it->second, packed.prefNames};
        diff = game_.keyDiff(state, packer.unpack(other));
      }
    }
    std::fprintf(stderr, "state: %s |%s\n", dl.c_str(), diff.c_str());
  }
  const std::size_t before = movesPlayed_;
  const std::string ownSave = saveBytes(state.world);
  out.keptApart = closure(state, here, goal, false, [&](Exit& e) {
    Expanded::Out o;
    o.goal = e.goal;
    o.network = e.network;
    o.taps = e.taps;
    if (!e.goal) {
      o.key = e.key;
      o.save = saveBytes(e.state.world);
      if (o.save == ownSave) {
        o.sameSave = true;
        o.save.clear();
      } else {
        o.change = e.change;
      }
      o.state = packer.pack(e.state);
    }
    out.outs.push_back(std::move(o));
    return false;
  });
  out.movesPlayed = movesPlayed_ - before;
  return out;
}

Search::Expanded Search::relaunchFrom(const StatePacker::Packed& packed, const StatePacker& packer) {
  const GameState from = packer.unpack(packed);
  Expanded out;
  for (bool adInTime : {false, true}) {
    game_.load(from);
    game_.relaunch(adInTime);
    GameState c = game_.save();
    Expanded::Out o;
    o.key = game_.key(c, true);
    o.save = saveBytes(c.world);
    o.state = packer.pack(c);
    out.outs.push_back(std::move(o));
  }
  return out;
}

template <class Task>
void Search::onWorkers(std::size_t n, const Task& task) {
  pool_->run(n, [&](std::size_t w, std::size_t i) { task(w == 0 ? *this : *helpers_[w - 1], i); });
}

void Search::exploreLevel(const std::vector<int>& batch, const Goal& goal, const StatePacker& packer, SearchReport& r) {
  struct Task {
    int node;
    StatePacker::Packed state;
  };
  std::vector<Task> frontier;
  std::vector<std::string> names(batch.size());
  std::unordered_map<int, std::size_t> inBatch;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    inBatch.emplace(batch[i], i);
    Save& sv = saves_[static_cast<std::size_t>(batch[i])];
    sv.explored = true;
    for (const auto& [key, v] : sv.values) names[i] += key + "=" + std::to_string(v) + ";";
    for (auto& [node, packed] : sv.waiting) frontier.push_back(Task{node, std::move(packed)});
    sv.waiting.clear();
    ++r.saves;
  }

  // Quitting and continuing: the save stays, so the state continued from a
  // save belongs to it, and every state of the save has it one move away.
  std::vector<Expanded> relaunched(batch.size());
  std::vector<int> firstRoot(batch.size(), -1);
  for (std::size_t t = 0; t < frontier.size(); ++t) {
    std::size_t i = inBatch.at(nodes_[static_cast<std::size_t>(frontier[t].node)].save);
    if (firstRoot[i] < 0) firstRoot[i] = static_cast<int>(t);
  }
  onWorkers(batch.size(), [&](Search& w, std::size_t i) {
    relaunched[i] = w.relaunchFrom(frontier[static_cast<std::size_t>(firstRoot[i])].state, packer);
  });
  for (std::size_t i = 0; i < batch.size(); ++i) {
    for (std::size_t k = 0; k < relaunched[i].outs.size(); ++k) {
      Expanded::Out& c = relaunched[i].outs[k];
      if (c.save != names[i]) throw std::runtime_error("solver: continuing a save does not give back the same save");
      bool fresh = false;
      int id = addNode(batch[i], c.key, frontier[static_cast<std::size_t>(firstRoot[i])].node, true, &fresh);
      if (fresh) frontier.push_back(Task{id, std::move(c.state)});
      (k == 0 ? saves_[static_cast<std::size_t>(batch[i])].relaunch
              : saves_[static_cast<std::size_t>(batch[i])].relaunchAd) = id;
    }
  }

  // Breadth first, a round of the frontier at a time on every worker; the
  // results are merged in the frontier's order.
  // Memory is looked at after every slice: one round of a level can hold
  // millions of states, more than the machine has.
  // The state bound and a stop request too, so that a round of millions of
  // states ends within a slice.
  bool stopped = false;
  while (!frontier.empty() && !stopped) {
    if (limitReached(r)) break;
    // In slices of the frontier, so that only one slice's results (each
    // with its states packed) are held at a time.
    constexpr std::size_t kSlice = 4096;
    std::vector<Task> next;
    std::vector<GraphEdge> out;
    std::vector<Expanded> done;
    for (std::size_t from = 0; from < frontier.size(); from += kSlice) {
      const std::size_t to = std::min(frontier.size(), from + kSlice);
      done.assign(to - from, Expanded{});
      onWorkers(to - from,
                [&](Search& w, std::size_t t) { done[t] = w.expand(frontier[from + t].state, goal, packer); });
      // The merge, in three passes that find what the serial merge in the
      // frontier's order would: the saves led into (serial: a new save is
      // rare), then each shard of the saves' indexes looked up on a worker
      // of its own, the first way into each state new in this slice marked,
      // then the new states numbered in order (serial, no look-ups), and
      // the shards told their numbers.
      for (std::size_t t = 0; t < to - from; ++t) {
        const int d = nodes_[static_cast<std::size_t>(frontier[from + t].node)].save;
        for (Expanded::Out& o : done[t].outs)
          if (!o.goal) o.toSave = o.sameSave ? d : saveFor(o.save, d);
      }
      // Ways in are counted in the frontier's order; a state new in this
      // slice stands in its shard as -2 - the count of its first way in
      // until it is numbered.
      std::vector<std::size_t> firstWay(to - from + 1, 0);
      for (std::size_t t = 0; t < to - from; ++t) firstWay[t + 1] = firstWay[t] + done[t].outs.size();
      onWorkers(Save::kShards, [&](Search&, std::size_t shard) {
        for (std::size_t t = 0; t < to - from; ++t)
          for (std::size_t k = 0; k < done[t].outs.size(); ++k) {
            Expanded::Out& o = done[t].outs[k];
            if (o.goal || Save::shardOf(o.key) != shard) continue;
            auto& index = saves_[static_cast<std::size_t>(o.toSave)].index[shard];
            auto [it, fresh] = index.emplace(o.key, -2 - static_cast<int>(firstWay[t] + k));
            o.first = fresh;
            o.to = it->second;
          }
      });
      std::vector<int> numbered(firstWay.back(), -1);
      std::vector<Expanded::Out*> fresh;
      for (std::size_t t = 0; t < to - from; ++t) {
        frontier[from + t].state = {};
        const int id = frontier[from + t].node;
        const int d = nodes_[static_cast<std::size_t>(id)].save;
        out.clear();
        for (std::size_t k = 0; k < done[t].outs.size(); ++k) {
          Expanded::Out& o = done[t].outs[k];
          int target = kEnd;
          if (!o.goal && o.toSave != d) {
            Save& into = saves_[static_cast<std::size_t>(o.toSave)];
            if (into.from < 0) {
              into.from = d;
              into.changeIn = o.change;
            }
            saveWays_.emplace(d, o.toSave);
            changeKinds_.insert(o.change.substr(0, o.change.find('(')));
          }
          if (!o.goal) {
            if (o.first) {
              Node n;
              n.key = o.key;
              n.save = o.toSave;
              n.parent = id;
              o.to = static_cast<int>(nodes_.size());
              numbered[firstWay[t] + k] = o.to;
              nodes_.push_back(n);
              saves_[static_cast<std::size_t>(o.toSave)].nodes.push_back(o.to);
              fresh.push_back(&o);
              if (o.toSave == d)
                next.push_back(Task{o.to, std::move(o.state)});
              else
                saves_[static_cast<std::size_t>(o.toSave)].waiting.emplace_back(o.to, std::move(o.state));
            }
            // A state new in this slice met again: numbered by its first way in,
            // which came before.
            target = o.to <= -2 ? numbered[static_cast<std::size_t>(-2 - o.to)] : o.to;
            if (target < 0) throw std::logic_error("solver: a state merged in a slice has no number");
          }
          auto same = std::find_if(out.begin(), out.end(), [&](const GraphEdge& x) { return x.to == target; });
          if (same == out.end())
            out.push_back(GraphEdge{target, o.taps, o.network});
          else {
            same->taps = std::min(same->taps, o.taps);
            same->network = same->network && o.network;
          }
        }
        Node& n = nodes_[static_cast<std::size_t>(id)];
        n.expanded = true;
        n.edgeBegin = static_cast<std::uint32_t>(edges_.size());
        n.edgeCount = static_cast<std::uint32_t>(out.size());
        edges_.insert(edges_.end(), out.begin(), out.end());
        r.keptApart += static_cast<std::size_t>(done[t].keptApart);
        r.movesPlayed += done[t].movesPlayed;
        ++r.expanded;
      }
      onWorkers(Save::kShards, [&](Search&, std::size_t shard) {
        for (Expanded::Out* o : fresh)
          if (Save::shardOf(o->key) == shard) saves_[static_cast<std::size_t>(o->toSave)].index[shard][o->key] = o->to;
      });
      if (limitReached(r)) {
        stopped = true;
        break;
      }
    }
    frontier = std::move(next);
    const double now = std::chrono::duration<double>(Clock::now() - started_).count();
    if (options_.progress && now >= lastReport_ + 10) {
      lastReport_ = now;
      *options_.progress << "  " << r.name << ": " << r.saves << " saves, " << batch.size() << " of them at sum "
                         << saves_[static_cast<std::size_t>(batch[0])].level << ", " << nodes_.size() << " states, "
                         << frontier.size() << " next, " << now << " s\n"
                         << std::flush;
    }
  }
  // Only lower saves lead into these, and they are all explored.
  for (int d : batch)
    for (auto& shard : saves_[static_cast<std::size_t>(d)].index)
      std::unordered_map<StateKey, int, StateKeyHash>().swap(shard);
}

void Search::judge(SearchReport& r) {
  const std::size_t n = nodes_.size();
  const int quitTaps = game_.relaunchTaps();
  // Backward: taps to the end from every state (Dijkstra over the reversed
  // moves, the implicit quitting included).
  std::vector<std::uint32_t> revBegin(n + 1, 0);
  for (const GraphEdge& e : edges_)
    if (e.to != kEnd) ++revBegin[static_cast<std::size_t>(e.to) + 1];
  for (std::size_t i = 0; i < n; ++i) revBegin[i + 1] += revBegin[i];
  std::vector<GraphEdge> rev(revBegin[n]);
  {
    std::vector<std::uint32_t> fill(revBegin.begin(), revBegin.end() - 1);
    for (std::size_t v = 0; v < n; ++v) {
      const Node& nd = nodes_[v];
      for (std::uint32_t i = 0; i < nd.edgeCount; ++i) {
        const GraphEdge& e = edges_[nd.edgeBegin + i];
        if (e.to != kEnd)
          rev[fill[static_cast<std::size_t>(e.to)]++] = GraphEdge{static_cast<int>(v), e.taps, e.network};
      }
    }
  }
  dist_.assign(n, kInf);
  next_.assign(n, kEnd);
  nextQuit_.assign(n, 0);
  using Item = std::pair<int, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> pq;
  for (std::size_t v = 0; v < n; ++v) {
    const Node& nd = nodes_[v];
    for (std::uint32_t i = 0; i < nd.edgeCount; ++i) {
      const GraphEdge& e = edges_[nd.edgeBegin + i];
      if (e.to == kEnd && e.taps < dist_[v]) dist_[v] = e.taps;
    }
    if (dist_[v] != kInf) pq.emplace(dist_[v], static_cast<int>(v));
  }
  auto relax = [&](int u, int nd, int via, bool quit) {
    if (nd < dist_[static_cast<std::size_t>(u)]) {
      dist_[static_cast<std::size_t>(u)] = nd;
      next_[static_cast<std::size_t>(u)] = via;
      nextQuit_[static_cast<std::size_t>(u)] = quit ? 1 : 0;
      pq.emplace(nd, u);
    }
  };
  while (!pq.empty()) {
    auto [dv, v] = pq.top();
    pq.pop();
    if (dv != dist_[static_cast<std::size_t>(v)]) continue;
    for (std::uint32_t i = revBegin[static_cast<std::size_t>(v)]; i < revBegin[static_cast<std::size_t>(v) + 1]; ++i)
      relax(rev[i].to, dv + rev[i].taps, v, false);
    const Save& sv = saves_[static_cast<std::size_t>(nodes_[static_cast<std::size_t>(v)].save)];
    if (sv.relaunch == v || sv.relaunchAd == v)
      for (int u : sv.nodes)
        if (u != v) relax(u, dv + quitTaps, v, true);
  }
  // States that may still reach a state the bound left unexplored are not
  // judged.
  std::vector<char> open(n, 0);
  std::deque<int> q;
  auto mark = [&](int u) {
    if (!open[static_cast<std::size_t>(u)]) {
      open[static_cast<std::size_t>(u)] = 1;
      q.push_back(u);
    }
  };
  for (std::size_t v = 0; v < n; ++v)
    if (!nodes_[v].expanded) mark(static_cast<int>(v));
  while (!q.empty()) {
    int v = q.front();
    q.pop_front();
    for (std::uint32_t i = revBegin[static_cast<std::size_t>(v)]; i < revBegin[static_cast<std::size_t>(v) + 1]; ++i)
      mark(rev[i].to);
    const Save& sv = saves_[static_cast<std::size_t>(nodes_[static_cast<std::size_t>(v)].save)];
    if (sv.relaunch == v || sv.relaunchAd == v)
      for (int u : sv.nodes) mark(u);
  }
  // With a network that never answers again: backward over the player's own
  // moves alone (and quitting with the title's advert not in time). A state
  // from which even that reaches the end can be finished whatever the
  // network answers, since every answer leads to a state found, judged so
  // too.
  std::vector<char> silent(n, 0);
  for (std::size_t v = 0; v < n; ++v) {
    const Node& nd = nodes_[v];
    for (std::uint32_t i = 0; i < nd.edgeCount && !silent[v]; ++i) {
      const GraphEdge& e = edges_[nd.edgeBegin + i];
      if (e.to == kEnd && !e.network) silent[v] = 1;
    }
    if (silent[v]) q.push_back(static_cast<int>(v));
  }
  while (!q.empty()) {
    int v = q.front();
    q.pop_front();
    for (std::uint32_t i = revBegin[static_cast<std::size_t>(v)]; i < revBegin[static_cast<std::size_t>(v) + 1]; ++i)
      if (!rev[i].network && !silent[static_cast<std::size_t>(rev[i].to)]) {
        silent[static_cast<std::size_t>(rev[i].to)] = 1;
        q.push_back(rev[i].to);
      }
    const Save& sv = saves_[static_cast<std::size_t>(nodes_[static_cast<std::size_t>(v)].save)];
    if (sv.relaunch == v)
      for (int u : sv.nodes)
        if (!silent[static_cast<std::size_t>(u)]) {
          silent[static_cast<std::size_t>(u)] = 1;
          q.push_back(u);
        }
  }
  firstDead_ = -1;
  for (std::size_t v = 0; v < n; ++v) {
    if (dist_[v] != kInf) r.longestShortest = std::max(r.longestShortest, dist_[v]);
    if (open[v]) continue;
    if (!silent[v]) {
      ++r.deadStates;
      if (firstDead_ < 0) firstDead_ = static_cast<int>(v);  // found first: near the start
    }
  }
  for (std::size_t v = 0; v < n; ++v)
    if (!open[v] && silent[v] == 0 && dist_[v] != kInf) ++r.needNetwork;
  auto dead = [&](int v) {
    return v >= 0 && !silent[static_cast<std::size_t>(v)] && !open[static_cast<std::size_t>(v)];
  };
  for (const Save& sv : saves_)
    if (dead(sv.relaunch) || dead(sv.relaunchAd)) ++r.deadSaves;
  r.solutionTaps = dist_.empty() ? -1 : (dist_[0] == kInf ? -1 : dist_[0]);
}

std::vector<std::string> Search::replay(const GameState& start, const std::vector<std::string>& prefix,
                                        const std::vector<Step>& steps, const Goal& goal, GameState& at) {
  // Each step finds again the way from the state actually reached to the
  // next state's key, so merged input positions are entered as a player would.
  std::vector<std::string> lines = prefix;
  at = start;
  for (const Step& st : steps) {
    game_.load(at);
    if (st.quit) {
      const Save& sv = saves_[static_cast<std::size_t>(nodes_[static_cast<std::size_t>(st.to)].save)];
      Played p = game_.relaunch(st.to == sv.relaunchAd && sv.relaunchAd != sv.relaunch);
      lines.insert(lines.end(), p.lines.begin(), p.lines.end());
      at = game_.save();
      continue;
    }
    const StateKey from = game_.key(at, true);
    bool found = false;
    closure(at, from, goal, true, [&](Exit& e) {
      if (st.to == kEnd ? !e.goal : (e.goal || !(e.key == nodes_[static_cast<std::size_t>(st.to)].key))) return false;
      lines.insert(lines.end(), e.lines.begin(), e.lines.end());
      at = std::move(e.state);
      found = true;
      return true;
    });
    if (!found) {
      game_.load(at);
      throw std::runtime_error("solver: a found step could not be played again, from " + game_.debugLine() +
                               (st.to == kEnd ? std::string(" to the end") : std::string()));
    }
  }
  game_.load(at);
  return lines;
}

void Search::writeScripts(SearchReport& r, const GameState& start, const std::vector<std::string>& prefix,
                          const Goal& goal) {
  if (r.solutionTaps >= 0) {
    std::vector<Step> steps;
    for (int v = 0; v != kEnd; v = next_[static_cast<std::size_t>(v)])
      steps.push_back(Step{next_[static_cast<std::size_t>(v)], nextQuit_[static_cast<std::size_t>(v)] != 0});
    GameState at;
    r.solution = replay(start, prefix, steps, goal, at);
    r.endState = at;
    r.solution.push_back("# the end");
    auto more = game_.expectLines();
    r.solution.insert(r.solution.end(), more.begin(), more.end());
  }
  if (firstDead_ >= 0) {
    std::vector<Step> steps;
    for (int v = firstDead_; v > 0; v = nodes_[static_cast<std::size_t>(v)].parent)
      steps.push_back(Step{v, nodes_[static_cast<std::size_t>(v)].parentQuit});
    std::reverse(steps.begin(), steps.end());
    GameState at;
    r.deadEnd = replay(start, prefix, steps, goal, at);
    r.deadEnd.push_back("# a state from which the end can no longer be reached");
    for (int d = nodes_[static_cast<std::size_t>(firstDead_)].save;
         d >= 0 && saves_[static_cast<std::size_t>(d)].from >= 0; d = saves_[static_cast<std::size_t>(d)].from)
      r.deadChanges.insert(r.deadChanges.begin(), saves_[static_cast<std::size_t>(d)].changeIn);
    auto more = game_.expectLines();
    r.deadEnd.insert(r.deadEnd.end(), more.begin(), more.end());
  }
}

// A plain breadth-first search on a single game that tells input positions apart and returns the
// first state matching `target`, with its lines. It counts moves, not taps, and does not test
// `from` itself.
std::optional<std::pair<std::vector<std::string>, GameState>> Search::reach(const GameState& from, const Goal& target,
                                                                            std::size_t limit) {
  struct Found {
    GameState state;
    std::vector<std::string> lines;
  };
  std::deque<Found> q;
  std::unordered_map<StateKey, char, StateKeyHash> seen;
  q.push_back(Found{from, {}});
  game_.load(from);
  seen.emplace(game_.key(from, false), 1);
  // The limit is tested before a state is expanded, so the last one may take the count a little
  // past it.
  while (!q.empty() && seen.size() < limit) {
    Found cur = std::move(q.front());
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
      if (seen.emplace(game_.key(next, false), 1).second) q.push_back(Found{std::move(next), std::move(lines)});
    }
  }
  return std::nullopt;
}

}  // namespace er::solver
