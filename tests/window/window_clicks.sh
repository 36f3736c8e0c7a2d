#!/usr/bin/env bash
# The game in a real window on a virtual display, clicked at random places
# (a fixed sequence), then sent SIGHUP (a closed terminal): it must end by itself with the
# status for the signal, having saved. Under ThreadSanitizer (preset tsan)
# this drives the picture cache's workers; any report fails the run.
# Usage: window_clicks.sh BINARY WORKDIR [CLICKS]
set -euo pipefail
bin=$1
work=$2
clicks=${3:-400}
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work/save"
for tool in xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/install-deps.sh --test installs it)"; exit 1; }
done
WINDOW_LIB=$here/window_lib.sh "$here/on_display.sh" bash -c '
  . "$WINDOW_LIB"
  "$0" --save-dir "$1/save" --window 450x900 2>"$1/log.txt" &
  game=$!
  if wait_for_window "Garden House" "$game" 120; then
    RANDOM=7
    for _ in $(seq "$2"); do
      kill -0 "$game" 2>/dev/null || break
      xdotool mousemove --window "$window_id" $((RANDOM % 450)) $((RANDOM % 900)) click 1
      sleep 0.01
    done
  fi
  kill -HUP "$game" 2>/dev/null
  # The game must end by itself: one that does not within a minute is
  # stopped, and the status says so (137).
  end_game "$game" 60
  echo "$game_status" >"$1/status"
' "$bin" "$work" "$clicks" || true
status=$(cat "$work/status" 2>/dev/null || echo "none")
grep -v "^ALSA" "$work/log.txt" | grep -v "^render: \|^scene \|^first frame" || true
echo "exit status $status after $clicks clicks"
test "$status" = 129 || { echo "expected the status for SIGHUP, 129"; exit 1; }
! grep -q "ThreadSanitizer\|AddressSanitizer\|runtime error" "$work/log.txt"
test -s "$work/save/prefs.sqlite" || { echo "nothing saved"; exit 1; }
echo "window: $clicks random clicks, ended by SIGHUP with the save written"
