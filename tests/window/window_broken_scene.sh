#!/usr/bin/env bash
# The game in a real window on a virtual display, with a syntax error in one
# of the game scene's files: the game stops at start-up with the error naming
# the file, before play (the error is shown in a window of its own, which a
# key closes), instead of aborting at the scene change after New game or
# playing on. (The game's window shows its first frame before the error,
# since the other scenes are checked after it: the title is clicked as an
# impatient player would, and the error card must still come and stand.)
# Usage: window_broken_scene.sh BINARY CONTENT WORKDIR
set -euo pipefail
bin=$1
content=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work/save"
cp -r "$content" "$work/content"
broken="$work/content/scenes/GameScene/$(ls "$work/content/scenes/GameScene" | grep '\.json$' | sed -n 2p)"
head -c "$(($(wc -c <"$broken") / 2))" "$broken" >"$broken.cut" && mv "$broken.cut" "$broken"

command -v xdotool >/dev/null || { echo "xdotool is needed (scripts/install-deps.sh --test installs it)"; exit 1; }

set +e
WINDOW_LIB=$here/window_lib.sh "$here/on_display.sh" bash -c '
  . "$WINDOW_LIB"
  "$0" --frames 900 --verbose --save-dir "$1/save" --content "$1/content" --window 450x900 2>"$1/log.txt" &
  game=$!
  # Bounded by the clock, not by a count of looks: on a loaded machine the
  # scenes are checked slowly, and a card left open would wait for ever.
  # The game'"'"'s first frame comes before its error (the other scenes are
  # checked after it), and a player may click meanwhile: the title is clicked
  # again and again until the error shows, and the card must then stand until
  # a key closes it (a click made before it showed is no answer to it). The
  # clicks fall on the title'"'"'s upper part, where the card cannot come up
  # under the pointer between a look and a click.
  end=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$end" ]; do
    kill -0 "$game" 2>/dev/null || break
    error=$(xdotool search --onlyvisible --name "cannot start" 2>/dev/null | head -n 1)
    if [ -n "$error" ]; then
      sleep 1
      if xdotool search --onlyvisible --name "cannot start" 2>/dev/null | grep -qx "$error"; then
        echo shown >"$1/error-window"
      else
        echo "the error card closed by itself within a second" >&2
      fi
      xdotool key --window "$error" Return
      break
    fi
    id=$(xdotool search --onlyvisible --name "Garden House\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && xdotool mousemove --window "$id" 225 150 click 1
    sleep 0.1
  done
  # A key sent while the error window was still being mapped can be lost:
  # press it again while the window stands, then stop a game that stays.
  end=$((SECONDS + 30))
  while kill -0 "$game" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do
    sleep 1
    error=$(xdotool search --name "cannot start" 2>/dev/null | head -n 1)
    [ -n "$error" ] && xdotool key --window "$error" Return
  done
  end_game "$game" 10
  echo "$game_status" >"$1/status"
' "$bin" "$work"
set -e
status=$(cat "$work/status" 2>/dev/null || echo "none")

grep -v "^ALSA" "$work/log.txt" || true
echo "exit status $status"
test "$status" -eq 2
grep -q "scenes/GameScene/$(basename "$broken")" "$work/log.txt"
! grep -q "terminate called" "$work/log.txt"
test -f "$work/error-window" || { echo "the error was not shown in a window"; exit 1; }
echo "window: broken scene data reported at start-up, naming the file"
