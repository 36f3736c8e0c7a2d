#pragma once
// The frames that prefs_crash_child plays against the preference store, and
// the exact contents the store must hold after any completed frame.
#include <algorithm>
#include <map>
#include <string>

namespace er::crash_plan {

constexpr int kFlags = 116;

// Frame n: every 10th frame starts with a delete-all, as a new game does.
// Then the frame stores its number under "FRAME" and under one of 3 rotating
// keys "A<k>" and one of 7 "B<k>" (each holds the last frame that wrote it),
// and sets the flags "FLAG0".."FLAG<n/4>" to 1: a new flag every 4 frames,
// the older ones set again, which changes nothing except after a delete-all.
template <typename Set, typename DeleteAll>
void playFrame(int n, Set&& set, DeleteAll&& deleteAll) {
  if (n % 10 == 0) deleteAll();
  set("FRAME", n);
  set("A" + std::to_string(n % 3), n);
  set("B" + std::to_string(n % 7), n);
  for (int j = 0; j <= std::min(n / 4, kFlags - 1); ++j) set("FLAG" + std::to_string(j), 1);
}

// Everything the store holds once frame f (0: none) has been committed.
inline std::map<std::string, int> stateAfter(int f) {
  std::map<std::string, int> state;
  // Nothing written before the last delete-all survives it.
  for (int n = std::max(1, f - f % 10); n <= f; ++n)
    playFrame(
        n, [&](const std::string& k, int v) { state[k] = v; }, [&] { state.clear(); });
  return state;
}

}  // namespace er::crash_plan
