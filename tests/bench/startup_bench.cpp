// Start-up time in a window: from starting the process to its first frame on
// screen, for the game and for the bare SDL program (bare_window), in turns.
// Each run is timed from just before the process is started to the moment
// its "first frame" line arrives on its standard error; the median of each
// and the median of the per-pair ratios game / bare are printed.
//
// Usage (on a display, e.g. under xvfb-run):
//   startup_bench GAME BARE [RUNS] [WxH] [--bare-software] [GAME OPTIONS...]
// --bare-software: the bare program draws as the game does without a GPU.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs `args`, returns the milliseconds until a line starting with "first
// frame" came on its standard error (< 0 when none did).
double timeToFirstFrame(const std::vector<std::string>& args) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return -1;
  }
  double ms = -1;
  std::string line;
  char c;
  while (read(fds[0], &c, 1) == 1) {
    if (c != '\n') {
      line += c;
      continue;
    }
    if (ms < 0 && line.rfind("first frame", 0) == 0) {
      ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      std::fprintf(stderr, "  %s\n", line.c_str());
    }
    line.clear();
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return ms;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_bench GAME BARE [RUNS] [WxH] [--bare-software] [GAME OPTIONS...]\n");
    return 2;
  }
  const std::string game = argv[1], bare = argv[2];
  const int runs = argc > 3 ? std::atoi(argv[3]) : 11;
  const std::string size = argc > 4 ? argv[4] : "450x900";
  const auto save = std::filesystem::temp_directory_path() / ("startup_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(save);
  std::vector<std::string> gameArgs{game, "--window", size, "--frames", "2", "--verbose", "--save-dir", save.string()};
  std::vector<std::string> bareArgs{bare, "--window", size};
  for (int i = 5; i < argc; ++i) {
    if (std::string(argv[i]) == "--bare-software")
      bareArgs.push_back("--software");
    else
      gameArgs.push_back(argv[i]);
  }
  timeToFirstFrame(gameArgs);  // warm-up: files in the page cache, the save folder made
  timeToFirstFrame(bareArgs);
  std::vector<double> g, b, ratio;
  for (int i = 0; i < runs; ++i) {
    const double gm = timeToFirstFrame(gameArgs), bm = timeToFirstFrame(bareArgs);
    if (gm < 0 || bm < 0) {
      std::fprintf(stderr, "run %d: no first frame (game %.1f, bare %.1f)\n", i, gm, bm);
      continue;
    }
    g.push_back(gm);
    b.push_back(bm);
    ratio.push_back(gm / bm);
  }
  std::filesystem::remove_all(save);
  if (g.empty()) return 1;
  std::printf(
      "start to first frame at %s, bare %s, %zu pairs: game median %.1f ms (min %.1f), bare median %.1f ms (min %.1f), "
      "game/bare median of ratios %.2f\n",
      size.c_str(), bareArgs.size() > 3 ? "in software" : "as SDL chooses", g.size(), median(g),
      *std::min_element(g.begin(), g.end()), median(b), *std::min_element(b.begin(), b.end()), median(ratio));
  if (bareArgs.size() > 3) std::printf("goal: start-up <= 1.15x the bare software window: %.2fx\n", median(ratio));
  return 0;
}
