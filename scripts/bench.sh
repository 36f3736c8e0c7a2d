#!/usr/bin/env bash
# The window benchmarks (not timed tests), on a virtual display:
#   start-up: process start to first frame at 450x900, the game against a
#             bare SDL program (as SDL chooses to draw, and in software);
#   view walk: 50 house views walked by taps at 1080x2160: frame times, the
#             time from a tap to its view on screen, peak memory.
# Builds first. Arguments go to the view walk (e.g. --pace 0.5 --threads 1).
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
