#!/usr/bin/env bash
# Records what a player hears in the first 18 seconds: the title and its
# music, "New game", the game scene's music, and a few taps in the first room
# (the low desk, the matchbox picked up, the squirrel box's colour buttons).
# The game runs in a window on a virtual display with SDL's disk audio driver,
# so the mixer's own output is written to a file; sox draws its spectrogram.
#
#   tools/record_sound_demo.sh [OUT.png]   (default docs/sound_recording.png)
#
# Needs xvfb-run, xdotool (scripts/install-deps.sh --test) and sox
# (scripts/install-deps.sh --sound), and a built build/escape-room.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/sound_recording.png}
bin=$root/build/escape-room
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/mix.raw" \
xvfb-run -a -s "-screen 0 600x1000x24" bash -c '
  set -euo pipefail
  "$0" --frames 1100 --save-dir "$1/save" --window 450x900 --set ads.fill=never 2>/dev/null &
  game=$!
  id=$(xdotool search --sync --name "Garden House" | head -n 1)
  # The window shows 400 x 800 logical units in 450 x 900 pixels: a point
  # (x, y) is at pixel (225 + 1.125 x, 450 - 1.125 y).
  click() { sleep "$1"; xdotool mousemove --window "$id" "$2" "$3" click 1; }
  click 3.0 225 675   # New game
  click 5.5 225 557   # the low desk
  click 1.0  90 180   # the matchbox
  click 1.0 225 557   # the squirrel box
  click 1.0 126 304   # its first colour, three times
  click 0.4 126 304
  click 0.4 126 304
  click 0.6 225 304   # its second colour
  click 1.0 225 641   # back
  wait "$game"
' "$bin" "$work"

sox -t raw -r 44100 -e signed -b 16 -c 2 "$work/mix.raw" -n remix - rate 22050 \
  spectrogram -x 1200 -y 360 -z 90 -t "Title, New game at 3 s, the first room from 8 s" \
  -c "mixer output of a window run" -o "$out"
sox -t raw -r 44100 -e signed -b 16 -c 2 "$work/mix.raw" -n stat 2>&1 | grep -E "Length|RMS +amplitude"
echo "wrote $out"
