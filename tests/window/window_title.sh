#!/usr/bin/env bash
# The game in a real window on a virtual display: the title screen is drawn,
# a click on "New game" starts a game, and the game scene is loaded 5 s later.
# Usage: window_title.sh BINARY WORKDIR
set -euo pipefail
bin=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work/save"

command -v xdotool >/dev/null || { echo "xdotool is needed (scripts/install-deps.sh --test installs it)"; exit 1; }

# 1200 frames (20 s at 60 a second): the game's clock runs behind the wall's
# on a loaded machine, and the scene change must come well before the end.
WINDOW_LIB=$here/window_lib.sh "$here/on_display.sh" bash -c '
  set -euo pipefail
  . "$WINDOW_LIB"
  "$0" --frames 1200 --shot "$1/window.png" --verbose --save-dir "$1/save" --window 450x900 2>"$1/log.txt" &
  game=$!
  # The click once the title is on screen: sent earlier, it could reach a
  # window not yet mapped and be lost.
  if wait_for_window "Garden House" "$game" 60 && wait_for_line "$1/log.txt" "^first frame drawn after" "$game" 60; then
    # "New game" sits at logical (0, -200): 450x900 pixels show 400x800
    # units, so it is at pixel (225, 450 + 200 * 1.125).
    xdotool mousemove --window "$window_id" 225 675 click 1
    wait_for_line "$1/log.txt" "^scene GameScene" "$game" 60 || true
  fi
  end_game "$game" 90
  echo "$game_status" >"$1/status"
' "$bin" "$work" || true
status=$(cat "$work/status" 2>/dev/null || echo "none")

grep -v "^ALSA" "$work/log.txt" || true
echo "exit status $status"
grep -q "^first frame drawn after" "$work/log.txt" || { echo "no first frame"; exit 1; }
grep -q "^scene TitleScene" "$work/log.txt" || { echo "no title scene"; exit 1; }
grep -q "^scene GameScene" "$work/log.txt" || { echo "the click on New game did not load the game scene"; exit 1; }
test -s "$work/window.png" || { echo "no shot of the window"; exit 1; }
test "$status" = 0
echo "window: title drawn, new game clicked, game scene loaded"
