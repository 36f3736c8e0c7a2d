#!/usr/bin/env bash
# The game in a real window on a virtual display: the title screen is drawn,
# a click on "New game" starts a game, and the game scene is loaded 5 s later.
# Usage: window_title.sh BINARY WORKDIR
set -euo pipefail
bin=$1
work=$2
rm -rf "$work" && mkdir -p "$work/save"

if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
  echo "xvfb-run and xdotool are needed (scripts/install-deps.sh --test installs them)"
  exit 1
fi

xvfb-run -a -s "-screen 0 600x1000x24" bash -c '
  set -euo pipefail
  "$0" --frames 720 --shot "$1/window.png" --verbose --save-dir "$1/save" --window 450x900 2>"$1/log.txt" &
  game=$!
  id=$(xdotool search --sync --name "Garden House" | head -n 1)
  sleep 1.5
  # "New game" sits at logical (0, -200): 450x900 pixels show 400x800 units,
  # so it is at pixel (225, 450 + 200 * 1.125).
  xdotool mousemove --window "$id" 225 675 click 1
  wait "$game"
  echo $? >"$1/status"
' "$bin" "$work" || true
# The game's own exit status: xvfb-run's may be its own (it can fail to clean
# up its temporary folder when other virtual displays start and stop beside it).
status=$(cat "$work/status" 2>/dev/null || echo "none")

cat "$work/log.txt" | grep -v "^ALSA" || true
grep -q "^first frame drawn after" "$work/log.txt"
grep -q "^scene TitleScene" "$work/log.txt"
grep -q "^scene GameScene" "$work/log.txt"
test -s "$work/window.png"
test "$status" = 0
echo "window: title drawn, new game clicked, game scene loaded"
