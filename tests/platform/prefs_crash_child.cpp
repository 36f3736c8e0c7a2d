// Plays frames against the preference store in the folder given as its
// argument, continuing from the frame stored there, and writes the number of
// each frame to standard output once its commit has returned. It runs until
// it is killed; it exits with status 2 if the store logs anything.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/log.hpp"
#include "prefs_crash_plan.hpp"
#include "save/pref_store.hpp"

namespace {

bool reportLog(er::Log& log) {
  auto lines = log.drain();
  for (const auto& line : lines) std::fprintf(stderr, "prefs_crash_child: %s\n", line.c_str());
  return !lines.empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: prefs_crash_child DIR\n");
    return 1;
  }
  er::Log log;
  auto store = er::openSqlitePrefStore(argv[1], log);
  if (reportLog(log)) return 2;
  int n = store->get(store->key("FRAME"), 0);
  for (;;) {
    ++n;
    er::crash_plan::playFrame(
        n, [&](const std::string& k, int v) { store->set(store->key(k), v); }, [&] { store->deleteAll(); });
    store->commit();
    if (reportLog(log)) return 2;
    std::string line = std::to_string(n) + "\n";
    if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 3;
  }
}
