#!/usr/bin/env bash
# The game in a real window on a virtual display, with a syntax error in one
# of the game scene's files: the game stops at start-up with the error naming
# the file, before the game's window shows (the error is shown in a window of
# its own, which a key closes), instead of aborting at the scene change
# after New game. (The game's window may show its first frame before the
# error, since the other scenes are checked after it: New game is then
# clicked as a player would, and the error must still come.)
# Usage: window_broken_scene.sh BINARY CONTENT WORKDIR
set -euo pipefail
bin=$1
content=$2
work=$3
rm -rf "$work" && mkdir -p "$work/save"
cp -r "$content" "$work/content"
broken="$work/content/scenes/GameScene/$(ls "$work/content/scenes/GameScene" | grep '\.json$' | sed -n 2p)"
head -c "$(($(wc -c <"$broken") / 2))" "$broken" >"$broken.cut" && mv "$broken.cut" "$broken"

if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
  echo "xvfb-run and xdotool are needed (scripts/install-deps.sh --test installs them)"
  exit 1
fi

set +e
xvfb-run -a -s "-screen 0 600x1000x24" bash -c '
  "$0" --frames 900 --verbose --save-dir "$1/save" --content "$1/content" --window 450x900 2>"$1/log.txt" &
  game=$!
  clicked=
  seen=0
  # Bounded by the clock, not by a count of looks: on a loaded machine the
  # scenes are checked slowly, and a card left open would wait for ever.
  while [ "$SECONDS" -lt 90 ]; do
    kill -0 "$game" 2>/dev/null || break
    error=$(xdotool search --name "cannot start" 2>/dev/null | head -n 1)
    if [ -n "$error" ]; then
      sleep 0.5
      echo shown >"$1/error-window"
      xdotool key --window "$error" Return
      break
    fi
    id=$(xdotool search --name "Garden House" 2>/dev/null | head -n 1)
    # The game'"'"'s first frame may come before its error (the other scenes
    # are checked after it): New game is clicked once the game'"'"'s window has
    # stood for 1.5 s with no error shown, and the error must still come.
    if [ -n "$id" ] && [ -z "$clicked" ]; then
      seen=$((seen + 1))
      if [ "$seen" -ge 15 ]; then
        xdotool mousemove --window "$id" 225 675 click 1  # New game
        clicked=1
      fi
    fi
    sleep 0.1
  done
  # A key sent while the error window was still being mapped can be lost:
  # press it again while the window stands, then stop a game that stays.
  for _ in $(seq 20); do
    kill -0 "$game" 2>/dev/null || break
    sleep 1
    error=$(xdotool search --name "cannot start" 2>/dev/null | head -n 1)
    [ -n "$error" ] && xdotool key --window "$error" Return
  done
  if kill -0 "$game" 2>/dev/null; then
    echo "the game was still running: it is stopped" >&2
    kill "$game"
  fi
  wait "$game"
  echo $? >"$1/status"
' "$bin" "$work"
set -e
# The game's own exit status: xvfb-run's may be its own (it can fail to clean
# up its temporary folder when other virtual displays start and stop beside it).
status=$(cat "$work/status" 2>/dev/null || echo "none")

grep -v "^ALSA" "$work/log.txt" || true
echo "exit status $status"
test "$status" -eq 2
grep -q "scenes/GameScene/$(basename "$broken")" "$work/log.txt"
! grep -q "terminate called" "$work/log.txt"
test -f "$work/error-window" || { echo "the error was not shown in a window"; exit 1; }
echo "window: broken scene data reported at start-up, naming the file"
