#!/usr/bin/env bash
# The game in a real window on a virtual display, with one of its pictures
# cut short (half an SVG file): the game stops at start-up and shows the
# player why, naming the file, in a window (checked on a screenshot of the
# display), and standard error keeps its line. A key closes the window and the
# game exits with status 2.
# Usage: window_broken_picture.sh BINARY CONTENT WORKDIR
set -euo pipefail
bin=$1
content=$2
work=$3
rm -rf "$work" && mkdir -p "$work/save"
cp -r "$content" "$work/content"
broken="$work/content/art/views/MAE.svg"
head -c "$(($(wc -c <"$broken") / 2))" "$broken" >"$broken.cut" && mv "$broken.cut" "$broken"

for tool in xvfb-run xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/install-deps.sh --test installs it)"; exit 1; }
done

set +e
xvfb-run -a -s "-screen 0 600x1000x24" bash -c '
  "$0" --save-dir "$1/save" --content "$1/content" --window 450x900 2>"$1/log.txt" &
  game=$!
  id=""
  # Bounded by the clock: a loaded machine starts the game slowly.
  while [ "$SECONDS" -lt 90 ]; do
    kill -0 "$game" 2>/dev/null || break
    id=$(xdotool search --name "cannot start" 2>/dev/null | head -n 1)
    [ -n "$id" ] && break
    sleep 0.1
  done
  if [ -n "$id" ]; then
    sleep 1
    xdotool getwindowgeometry --shell "$id" >"$1/geometry"
    import -window root "$1/shot.png"
    xdotool key --window "$id" Return
  fi
  # A key sent while the window was still being mapped can be lost: press it
  # again while the window stands, then stop a game that stays.
  for _ in $(seq 20); do
    kill -0 "$game" 2>/dev/null || break
    sleep 1
    [ -n "$id" ] && xdotool key --window "$id" Return 2>/dev/null
  done
  kill "$game" 2>/dev/null
  wait "$game"
  echo $? >"$1/status"
' "$bin" "$work"
set -e
status=$(cat "$work/status" 2>/dev/null || echo "none")
grep -v "^ALSA" "$work/log.txt" || true
echo "exit status $status"
test "$status" -eq 2
grep -q "art/views/MAE.svg: the document is cut short" "$work/log.txt"
test -s "$work/shot.png" || { echo "no window showed the error"; exit 1; }
# The window's text: light pixels over its dark card, in the part below the title.
. "$work/geometry"
share=$(convert "$work/shot.png" -crop "$((WIDTH - 48))x120+$((X + 24))+$((Y + 60))" -colorspace Gray \
  -threshold 70% -format "%[fx:mean]" info:)
background=$(convert "$work/shot.png" -crop "1x1+$((X + 10))+$((Y + HEIGHT - 10))" -format "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]" info:)
echo "error window ${WIDTH}x${HEIGHT} at $X,$Y: light share of its text area $share, card colour $background"
awk -v s="$share" 'BEGIN { exit !(s > 0.02 && s < 0.5) }' || { echo "no text in the error window"; exit 1; }
echo "window: a picture cut short stops the game with the error shown in a window, naming the file"
