#!/usr/bin/env bash
# The window benchmarks (not timed tests), on a virtual display:
#   start-up:   process start to first frame at 450x900, the game against a
#               bare SDL program (as SDL chooses to draw, and in software);
#   view walk:  50 house views walked by taps at 1080x2160: frame times, the
#               time from a tap to its view on screen, peak memory;
#   tap replay: the main playthrough (tests/scripts/playthrough_main.txt)
#               replayed as real clicks 80 ms apart at 1080x2160: passes over
#               16.7 ms after taps, tap to present, peak memory, and whether
#               it reached the save the headless run reaches;
#   every view: every view of the main game (house, garden, upstairs) and,
#               apart, of the bonus area, from the content model
#               (tools/content/views/), at 1080x2160, each held a second with
#               what moves on it: passes over 16.7 ms, the longest, peak memory.
#   headless:   the main playthrough as one headless process from exec,
#               against the game time it plays (the median of 11 runs);
#   idle:       the processor time of a window on the still title, 20 s.
# Each prints its goals as "goal: ...: figure". Builds first. Arguments go to
# the view walk (e.g. --pace 0.5 --threads 1).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
scripts/build.sh
bench=build/tests/bench
screen=(-a -s "-screen 0 1200x2300x24")
echo "== start-up"
xvfb-run "${screen[@]}" "$bench/startup_bench" build/escape-room "$bench/bare_window" 21 450x900 2>/dev/null
xvfb-run "${screen[@]}" "$bench/startup_bench" build/escape-room "$bench/bare_window" 21 450x900 --bare-software 2>/dev/null
echo "== view walk"
xvfb-run "${screen[@]}" "$bench/view_walk_bench" "$@" 2>/dev/null
echo "== tap replay"
xvfb-run "${screen[@]}" "$bench/tap_replay_bench" 2>/dev/null
echo "== every view: the main game"
xvfb-run "${screen[@]}" "$bench/every_view_bench" --areas house,garden,upstairs 2>/dev/null
echo "== every view: the bonus area"
xvfb-run "${screen[@]}" "$bench/every_view_bench" --areas bonus 2>/dev/null
echo "== headless"
script=tests/scripts/playthrough_main.txt
game_s=$(awk '$1 == "wait" {s += $2} $1 == "frames" {s += $2 / 60} END {printf "%.2f", s}' "$script")
runs=()
for _ in $(seq 11); do
  t0=$(date +%s%N)
  build/escape-room --script "$script" --save-dir :memory: >/dev/null
  runs+=($(( $(date +%s%N) - t0 )))
done
median_ns=$(printf '%s\n' "${runs[@]}" | sort -n | sed -n 6p)
# The same process with no frame played: the libraries, both scenes read and
# checked, the title loaded (what a batch of scripts pays once).
runs=()
for _ in $(seq 11); do
  t0=$(date +%s%N)
  build/escape-room --headless --frames 0 --save-dir :memory: >/dev/null
  runs+=($(( $(date +%s%N) - t0 )))
done
start_ns=$(printf '%s\n' "${runs[@]}" | sort -n | sed -n 6p)
awk -v ns="$median_ns" -v s="$start_ns" -v g="$game_s" 'BEGIN {
  printf "main playthrough headless: %.1f ms from exec for %.1f s of game time (median of 11)\n", ns / 1e6, g
  printf "  of which start-up without a frame: %.1f ms (median of 11)\n", s / 1e6
  printf "goal: headless >= 5000x real time: %.0fx\n", g * 1e9 / ns }'
echo "== idle"
xvfb-run "${screen[@]}" bash -c '
  save=$(mktemp -d)
  build/escape-room --window 450x900 --save-dir "$save" >/dev/null 2>&1 &
  pid=$!
  sleep 6
  cpu() { t=0; for f in /proc/$pid/task/*/schedstat; do t=$((t + $(cut -d" " -f1 "$f"))); done; echo $t; }
  a=$(cpu); sleep 20; b=$(cpu)
  kill $pid; wait $pid 2>/dev/null
  rm -rf "$save"
  awk -v ns=$((b - a)) "BEGIN { printf \"goal: idle <= 0.1%% of a core on a still view (the title, 20 s): %.3f%%\\n\", ns / 20e9 * 100 }"'
