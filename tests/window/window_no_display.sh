#!/usr/bin/env bash
# A window run with no display to reach (no X server, no Wayland): the game
# stops at once with status 1 and says why, instead of playing on, unseen, on
# a video driver that shows nothing (where an error card could never be
# closed).
# Usage: window_no_display.sh BINARY WORKDIR
set -uo pipefail
bin=$1
work=$2
rm -rf "$work" && mkdir -p "$work/save" "$work/runtime"
# A display name that reaches no server: a socket path that does not exist.
env -u WAYLAND_DISPLAY DISPLAY="$work/no-server:0" XDG_RUNTIME_DIR="$work/runtime" \
  timeout 60 "$bin" --frames 30 --save-dir "$work/save" --window 450x900 >"$work/out.txt" 2>"$work/err.txt"
status=$?
grep -v "^ALSA" "$work/err.txt"
echo "exit status $status"
test "$status" -eq 1 || { echo "expected status 1"; exit 1; }
grep -q "^escape-room: no display to open a window on" "$work/err.txt" || { echo "not told why"; exit 1; }
echo "window: with no display the game stops and says so"
