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
rm -rf "$work" && mkdir -p "$work/save"
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/install-deps.sh --test installs it)"; exit 1; }
done
xvfb-run -a -s "-screen 0 600x1000x24" bash -c '
  "$0" --save-dir "$1/save" --window 450x900 2>"$1/log.txt" &
  game=$!
  id=$(xdotool search --sync --name "Garden House" | head -n 1)
  sleep 1
  RANDOM=7
  for _ in $(seq "$2"); do
    kill -0 "$game" 2>/dev/null || break
    xdotool mousemove --window "$id" $((RANDOM % 450)) $((RANDOM % 900)) click 1
    sleep 0.01
  done
  kill -HUP "$game"
  wait "$game"
  echo $? >"$1/status"
' "$bin" "$work" "$clicks" || true
status=$(cat "$work/status" 2>/dev/null || echo "none")
grep -v "^ALSA" "$work/log.txt" | grep -v "^render: \|^scene \|^first frame" || true
echo "exit status $status after $clicks clicks"
test "$status" = 129
! grep -q "ThreadSanitizer\|AddressSanitizer\|runtime error" "$work/log.txt"
test -s "$work/save/prefs.sqlite"
echo "window: $clicks random clicks, ended by SIGHUP with the save written"
