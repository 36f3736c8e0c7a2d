// escape-solve: proves that the game can be finished from every state a
// player can reach, from a new game and from the start of the bonus area.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/scene_object.hpp"
#include "solver/solver.hpp"

namespace fs = std::filesystem;
using namespace er;
using namespace er::solver;

namespace {

// The defaults and exit codes described here are set in main, so a change there needs one here as
// well.
const char* kUsage = R"(usage: escape-solve [OPTIONS]

Explores, on the real engine and behaviours, every state a player can reach
from a new game (and from the start of the bonus area), and proves that the end
screen can be reached from each. Exit status: 0 no dead end, 1 a dead end was
found or a complete search found no solution, 2 an error. SIGINT or SIGTERM
ends the search as a bounded one and prints its summary. A bounded search
(--max-states) reports only the dead ends it proves. A dead end is a state
from which the player cannot finish with a network that never answers again.

The moves of a state are those of a player: a tap on each shown control that
the hit test reaches (at a point where it reaches it); while a full-screen
advert shows, only its close control and watching it to its end; an advert's
load answered, with an advert or with a failure (at any move: a player
cannot know when a network answers, so every moment is tried; scripts hold
the network's answers with `ads hold` and let each through with `ads answer
FORMAT [fail]`); a loaded advert failing to show (`ads next-show fail`); waiting until the next scheduled
call or advert event is due; quitting and starting again
with Continue (the save data stays, everything else starts again). A new game
is never a move: it erases the progress a dead end is about. The end screen is
the end: its states are not explored further.

Saves first: quitting leads every state to the states that continuing its
save gives (the title's interstitial answered in time, or not), so the game
has a dead end exactly when some reachable save cannot be finished once
continued. Each save is continued once (its states get an
edge to that state instead of a scene load each); saved values only ever go
from 0 to 1 (checked), so saves are explored in the order of their sum, and
the saves of one sum together, breadth first, on --threads workers.

What is merged, and why no dead end hides behind it:
  - Time: between two scheduled calls (or advert events) nothing changes by
    itself, so a tap at any frame in between leads to the same state; waiting
    is one move to the next due call. Pending calls count by their time from
    now, so endless sequences close into cycles. A tap's own calls (a view
    change, a momentary button, a sequence it starts) play out before the next
    move: a player who taps again while they run is not modelled unless
    --interleave is given. How long an advert has shown counts only until its
    reward or its close control comes.
  - Lock panels, music switch, hint page, shortcut counters: states that
    differ only in the input positions of the lock panels (dials, colour
    cycles, lamps, latches: the panels' integer arrays and the pictures only
    they refer to), in the music switch, the hint page shown or the shortcut's
    counters are one state. Each such state is explored from every input
    position reachable from it by taps and waits (so "entering the answer" is
    found among its moves), and the solver checks that every lock position
    can be brought back to the first one (by inputs, or else by a short
    search over every move). Then all merged positions reach the same
    states, and a dead end of one is a dead end of all. A lock position that
    cannot be brought back is not merged: it is explored as a state of its
    own. The inputs are those the binding tables mark (.input()); every
    control that runs a handler reading a merged field must be an input:
    checked at every scene load. The value a panel reports (buttonNo) is
    never merged.
  - The selected slot: any slot holding an item is selected by one tap, and
    selecting changes nothing else, so after every move the selection goes
    to the first slot that can be selected, when a tap on the slot selected
    before brings the state back exactly (checked each time). A control that
    reads the selection (the items' handlers, the final doors) is also
    played with each other slot selected first, as one move of two taps.
  - Clue cycles: the tree's clue is an endless cycle that only sets the
    tree's picture; nothing a tap reaches reads it, so its step and its time
    to the next step are left out, and waiting for a step alone is no move.
  - Banners: the game listens to no event of a banner and reads nothing of
    it, and its strip takes no taps, so its state is left out and its load
    never answered.
  - The shortcut's counters are kept full: only its four hidden controls read
    them, filling them changes nothing else, and full counters do all that
    counters part-way do. Scripts enter the shortcut tap by tap.
  - Objects whose state is identical are one state: the identity covers every
    bound field, every object's shown state, position, picture and colour,
    the pending calls, the save data and the adverts' state.

Options:
  --content DIR      the game's data folder (default: content/ beside the binary)
  --max-states N     stop each search after about N states (a bounded search: it
                     still reports any dead end it can prove)
  --main-only        do not go on into the bonus area
  --save FILE        start from this save (KEY=VALUE lines, as the console's
                     `pref dump` prints them; '#' starts a comment) with
                     Continue, instead of from a new game
  --check-selection  also tap every control that is not listed as reading the
                     selected slot with each other slot selected first, and
                     stop with an error if it then leads elsewhere (slow: a
                     check of that list)
  --interleave       also tap while a tap's own sequence still runs (by
                     default a tap's scheduled calls play out before the next
                     move; see docs/solver.md)
  --out DIR          write the scripts here (default: solver-out)
  --threads N        explore with N workers, each on a game of its own
                     (default: the processors there are); the result is the
                     same for any N
  --memory-limit MB  stop the search (as a bounded one) once the process holds
                     this much memory (default: half of what is
                     free at the start; 0: no limit)
  --cache DIR        keep the result in DIR under a hash of this solver, every
                     content file, the save and the options, and print it
                     (and exit with its status) instead of searching again
                     while none of them changes; a run the memory limit or a
                     signal stopped is not kept
  --progress         report progress on standard error
  --help             this text

Written to --out: solution_main.txt and solution_bonus.txt (the shortest
solutions, console scripts that pass with `escape-room --script`),
bonus_entry.txt (the main solution, then into the bonus area, where its search
starts), and dead_end_<area>.txt for a dead end found (a script from a new
game into it).
)";

// SIGINT or SIGTERM: the search ends as a bounded one and prints its summary;
// a second signal ends the process at once.
std::atomic<bool> gStop{false};
extern "C" void onStopSignal(int sig) {
  gStop = true;
  std::signal(sig, SIG_DFL);
}

// What the process holds in memory, and what the machine has free (Linux).
std::size_t residentBytes() {
  // The first two numbers are the total and the resident size in pages. 2000 resident pages of
  // 4096 bytes give 8192000; if the file cannot be read the result is 0, which never reaches a
  // limit.
  std::ifstream in("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}
// Returns 0 when the entry is not found. main then computes a limit of 0, which means no limit.
std::size_t availableBytes() {
  std::ifstream in("/proc/meminfo");
  std::string name;
  std::size_t kb = 0;
  std::string unit;
  while (in >> name >> kb >> unit)
    if (name == "MemAvailable:") return kb * 1024;
  return 0;
}

// The most the process has held in memory (Linux), in bytes.
std::size_t peakBytes() {
  std::ifstream in("/proc/self/status");
  std::string name;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  return 0;
}

// What decides a run's result, named by a hash: the solver itself, every
// file of the content, the save and the options that change what is
// searched. A proof cached under it holds as long as none of them changes.
std::string fileBytes(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
std::string runHash(const fs::path& content, const fs::path& save, const std::string& options) {
  auto add = [](std::string& out, const std::string& bytes) {
    StateKey k = keyOfBytes(bytes);
    out.append(reinterpret_cast<const char*>(&k), sizeof k);
  };
  std::string all;
  add(all, fileBytes("/proc/self/exe"));
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(content))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    all += fs::relative(f, content).generic_string();
    all += '\0';
    add(all, fileBytes(f));
  }
  all += '\1';
  if (!save.empty()) add(all, fileBytes(save));
  all += options;
  StateKey k = keyOfBytes(all);
  char hex[40];
  std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(k.b),
                static_cast<unsigned long long>(k.a));
  return hex;
}

// Writes to two streams: the terminal and the cache's record.
class TeeBuf : public std::streambuf {
 public:
  TeeBuf(std::streambuf* a, std::streambuf* b) : a_(a), b_(b) {}

 protected:
  int overflow(int c) override {
    if (c == EOF) return !EOF;
    const int r1 = a_->sputc(static_cast<char>(c)), r2 = b_->sputc(static_cast<char>(c));
    return r1 == EOF || r2 == EOF ? EOF : c;
  }
  int sync() override { return a_->pubsync() == 0 && b_->pubsync() == 0 ? 0 : -1; }

 private:
  std::streambuf* a_;
  std::streambuf* b_;
};

// Looks the object up through the named field on each call, as every loaded state may have it
// shown or hidden. A reference that leads to no object counts as not shown.
bool endShown(GameSession& g, const char* field) {
  SceneObject* o = g.referencedObject("MoveManager", field);
  return o && o->activeInHierarchy();
}

void writeScript(const fs::path& file, const std::vector<std::string>& lines) {
  // Replaces a script left by an earlier run.
  std::ofstream out(file);
  for (const auto& l : lines) out << l << "\n";
}

// Prints the report, writes its scripts as <stem>_<area>.txt; true when it
// proves nothing wrong.
bool printReport(const SearchReport& r, const fs::path& outDir, const std::string& area);
void printSummary(const SearchReport& r) {
  std::cout << r.name << ": " << r.states << " states"
            << (r.outOfMemory   ? " (bounded: the memory limit stopped the search)"
                : r.interrupted ? " (bounded: a signal stopped the search)"
                : r.complete    ? ""
                                : " (bounded: search stopped early)")
            << ", " << r.expanded << " explored, " << r.saves << " saves, " << r.movesPlayed << " moves played, "
            << r.seconds << " s\n";
  std::cout << "  saves by the sum of their values (found/explored):";
  for (const auto& l : r.levels) std::cout << " " << l.sum << ": " << l.found << "/" << l.explored;
  std::cout << "\n";
  for (const auto& b : r.largest) std::cout << "  a save of " << b.states << " states: " << b.values << "\n";
  std::cout << "  moves between saves: " << r.saveWays << " pairs of saves, " << r.changeKinds
            << " distinct sets of keys set at once\n";
  std::cout << "  dead ends: " << r.deadStates << " (saves that cannot be finished once continued: " << r.deadSaves
            << "; states that only an advert network's answer could save: " << r.needNetwork << ")\n";
  if (r.selectionsKept)
    std::cout << "  selections left where they were (the slots' taps could not bring them back): " << r.selectionsKept
              << "\n";
  if (r.keptApart)
    std::cout << "  lock or puzzle positions not merged (inputs cannot bring them back): " << r.keptApart << "\n";
  std::cout << "  longest shortest path to the end: " << r.longestShortest << " taps\n";
  if (r.solutionTaps >= 0) {
    // The script's own taps also count those a merged state leaves out (the
    // shortcut's counters, the input positions), and the title's.
    int scripted = 0;
    for (const auto& l : r.solution)
      scripted += l.rfind("tap ", 0) == 0 || l.rfind("tapxy ", 0) == 0 || l == "ads close";
    std::cout << "  shortest solution: " << r.solutionTaps << " taps as searched, " << scripted
              << " in its script from the title\n";
  } else
    std::cout << "  no solution from the start\n";
}

bool printReport(const SearchReport& r, const fs::path& outDir, const std::string& area) {
  printSummary(r);
  if (!r.solution.empty()) writeScript(outDir / ("solution_" + area + ".txt"), r.solution);
  if (!r.deadEnd.empty()) {
    fs::path file = outDir / ("dead_end_" + area + ".txt");
    writeScript(file, r.deadEnd);
    if (!r.deadChanges.empty()) {
      std::cout << "  the changes of the save on the way into it:\n";
      for (const auto& c : r.deadChanges) std::cout << "    " << c << "\n";
    }
    std::cout << "  a dead end, as a script (" << file.string() << "):\n";
    for (const auto& l : r.deadEnd) std::cout << "    " << l << "\n";
  }
  return !(r.deadStates || (r.complete && r.solutionTaps < 0));
}

}  // namespace

int main(int argc, char** argv) {
  // The content beside the binary (the build folder links the source tree's).
  std::error_code ec;
  fs::path content = fs::read_symlink("/proc/self/exe", ec).parent_path() / "content";
  if (ec || !fs::is_directory(content / "scenes")) content = "content";
  fs::path outDir = "solver-out";
  SearchOptions opt;
  opt.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::size_t memoryMb = availableBytes() / (1024 * 1024) / 2;
  bool mainOnly = false;
  bool interleave = false;
  bool checkSelection = false;
  fs::path saveFile, cacheDir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "escape-solve: " << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--content")
      content = value();
    else if (a == "--out")
      outDir = value();
    else if (a == "--max-states")
      opt.maxStates = std::stoul(value());
    else if (a == "--main-only")
      mainOnly = true;
    else if (a == "--interleave")
      interleave = true;
    else if (a == "--check-selection")
      checkSelection = true;
    else if (a == "--save")
      saveFile = value();
    else if (a == "--progress")
      opt.progress = &std::cerr;
    else if (a == "--threads")
      opt.threads = std::max(1, std::stoi(value()));
    else if (a == "--memory-limit")
      memoryMb = std::stoul(value());
    else if (a == "--cache")
      cacheDir = value();
    else {
      std::cerr << "escape-solve: unknown option " << a << "\n(try --help)\n";
      return 2;
    }
  }

  opt.memoryLimit = memoryMb * 1024 * 1024;
  opt.residentBytes = residentBytes;
  opt.stop = &gStop;
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
  try {
    // A proof already made of the same solver, content, save and options.
    fs::path cached;
    std::ostringstream record;
    std::streambuf* terminal = std::cout.rdbuf();
    TeeBuf tee(terminal, record.rdbuf());
    if (!cacheDir.empty()) {
      const std::string options = "max-states=" + std::to_string(opt.maxStates) + (mainOnly ? " main-only" : "") +
                                  (interleave ? " interleave" : "") + (checkSelection ? " check-selection" : "");
      cached = cacheDir / (runHash(content, saveFile, options) + ".txt");
      if (fs::exists(cached)) {
        // The first line is the exit status; the rest is what the run printed.
        std::string text = fileBytes(cached);
        const std::size_t eol = text.find('\n');
        const int status = std::stoi(text.substr(0, eol));
        std::cout << text.substr(eol + 1) << "(cached: " << cached.string()
                  << " holds this result, of the same solver, content, save and options)\n";
        return status;
      }
      std::cout.rdbuf(&tee);
    }
    auto t0 = std::chrono::steady_clock::now();
    fs::create_directories(outDir);
    GameSession game(content, !interleave);
    game.setCheckSelection(checkSelection);
    Search search(game, opt, [&] {
      auto s = std::make_unique<GameSession>(game, !interleave);
      s->setCheckSelection(checkSelection);
      return s;
    });
    // The search answers advert loads when it chooses: the script holds the
    // network's answers and lets each through where the search had it come.
    std::vector<std::string> prefix{"# Written by escape-solve: replay with escape-room --script FILE.", "ads hold"};
    Played ng;
    if (saveFile.empty()) {
      prefix.push_back("# A new game from the title.");
      ng = game.newGame();
    } else {
      std::ifstream in(saveFile);
      if (!in) throw std::runtime_error("cannot read " + saveFile.string());
      std::vector<std::pair<std::string, int>> save;
      for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        auto eq = line.find('=');
        if (eq == std::string::npos) throw std::runtime_error(saveFile.string() + ": not KEY=VALUE: " + line);
        save.emplace_back(line.substr(0, eq), std::stoi(line.substr(eq + 1)));
      }
      prefix.push_back("# A saved game, continued from the title.");
      ng = game.continueFrom(save);
    }
    prefix.insert(prefix.end(), ng.lines.begin(), ng.lines.end());
    GameState start = game.save();

    int status = 0;
    bool bonusComplete = true, bonusStopped = false;
    // A save in the bonus area plays to the bonus area's end screen.
    const bool inBonus = game.intField("ItemManager", "omk_In") == 1;
    const char* endField = inBonus ? "OPENURL_Gamen2" : "OPENURL_Gamen";
    if (inBonus) mainOnly = true;
    SearchReport main = search.run(saveFile.empty() ? "new game"
                                   : inBonus        ? "saved game, bonus area"
                                                    : "saved game",
                                   start, prefix, [endField](GameSession& g) { return endShown(g, endField); });
    if (main.endState) {
      // The solution's last check: the end screen shows.
      game.load(*main.endState);
      if (SceneObject* end = game.referencedObject("MoveManager", endField))
        main.solution.push_back("expect active " + end->name() + " = 1");
    }
    if (!printReport(main, outDir, "main")) status = 1;

    if (!mainOnly && main.endState && !main.interrupted) {
      std::int64_t endLoads = 0;
      game.load(*main.endState);
      endLoads = game.world().loads();
      auto entry = search.reach(
          *main.endState,
          [endLoads](GameSession& g) {
            return g.world().loads() != endLoads && g.intField("ItemManager", "omk_In") == 1 && !g.ads().showing();
          },
          20000);
      if (!entry) {
        std::cout << "bonus: the bonus area cannot be entered from the end screen\n";
        status = 1;
      } else {
        std::vector<std::string> bonusPrefix = main.solution;
        bonusPrefix.push_back("# Into the bonus area.");
        bonusPrefix.insert(bonusPrefix.end(), entry->first.begin(), entry->first.end());
        std::vector<std::string> entryScript = bonusPrefix;
        entryScript.push_back("# The bonus area's search starts here.");
        game.load(entry->second);
        auto checks = game.expectLines();
        entryScript.insert(entryScript.end(), checks.begin(), checks.end());
        writeScript(outDir / "bonus_entry.txt", entryScript);
        SearchReport bonus = search.run("bonus area", entry->second, bonusPrefix,
                                        [](GameSession& g) { return endShown(g, "OPENURL_Gamen2"); });
        if (!printReport(bonus, outDir, "bonus")) status = 1;
        bonusComplete = bonus.complete;
        bonusStopped = bonus.outOfMemory || bonus.interrupted;
      }
    }
    double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    bool bounded = !main.complete || !bonusComplete;
    std::cout << "total: " << total << " s, peak memory " << peakBytes() / (1024 * 1024) << " MB; "
              << (status != 0 ? "NOT PROVEN: see above"
                  : bounded   ? "no dead end proven (bounded search)"
                              : "proved: no dead end")
              << "\n";
    std::cout.flush();
    std::cout.rdbuf(terminal);
    // A run that the memory limit or a signal stopped is not kept: where it
    // stopped depends on the machine. Every other result (a proof, a dead
    // end, a run bounded by --max-states) is the same each time.
    const bool machineStopped = main.outOfMemory || main.interrupted || bonusStopped;
    if (!cached.empty() && !machineStopped) {
      fs::create_directories(cacheDir);
      std::ofstream(cached) << status << "\n" << record.str();
    }
    return status;
  } catch (const std::exception& e) {
    std::cerr << "escape-solve: " << e.what() << "\n";
    return 2;
  }
}
