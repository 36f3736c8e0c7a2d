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
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work/save"
cp -r "$content" "$work/content"
broken="$work/content/art/views/MAE.svg"
head -c "$(($(wc -c <"$broken") / 2))" "$broken" >"$broken.cut" && mv "$broken.cut" "$broken"

for tool in xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/install-deps.sh --test installs it)"; exit 1; }
done

# The share of light pixels (the window's text over its dark card) in the
# part of screenshot $1 below the title of the window whose geometry is in $2.
text_share() {
  (. "$2" && convert "$1" -crop "$((WIDTH - 48))x120+$((X + 24))+$((Y + 60))" -colorspace Gray \
    -threshold 70% -format "%[fx:mean]" info:)
}
has_text() { awk -v s="$1" 'BEGIN { exit !(s > 0.02 && s < 0.5) }'; }
export -f text_share has_text

set +e
WINDOW_LIB=$here/window_lib.sh "$here/on_display.sh" bash -c '
  . "$WINDOW_LIB"
  "$0" --save-dir "$1/save" --content "$1/content" --window 450x900 2>"$1/log.txt" &
  game=$!
  if wait_for_window "cannot start" "$game" 120; then
    # The window stands before its card is drawn: screenshots until the text
    # shows (bounded by the clock; the last one is checked below).
    end=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$end" ]; do
      xdotool getwindowgeometry --shell "$window_id" >"$1/geometry" &&
        import -window root "$1/shot.png" && has_text "$(text_share "$1/shot.png" "$1/geometry")" && break
      sleep 0.2
    done
    xdotool key --window "$window_id" Return
    # A key sent while the window was still being mapped can be lost: press
    # it again while the window stands, then stop a game that stays.
    end=$((SECONDS + 30))
    while kill -0 "$game" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do
      sleep 1
      xdotool key --window "$window_id" Return 2>/dev/null
    done
  fi
  end_game "$game" 10
  echo "$game_status" >"$1/status"
' "$bin" "$work"
set -e
status=$(cat "$work/status" 2>/dev/null || echo "none")
grep -v "^ALSA" "$work/log.txt" || true
echo "exit status $status"
test "$status" -eq 2
grep -q "art/views/MAE.svg: the document is cut short" "$work/log.txt"
test -s "$work/shot.png" || { echo "no window showed the error"; exit 1; }
# The window's text: light pixels over its dark card, in the part below the title.
share=$(text_share "$work/shot.png" "$work/geometry")
. "$work/geometry"
background=$(convert "$work/shot.png" -crop "1x1+$((X + 10))+$((Y + HEIGHT - 10))" -format "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]" info:)
echo "error window ${WIDTH}x${HEIGHT} at $X,$Y: light share of its text area $share, card colour $background"
has_text "$share" || { echo "no text in the error window"; exit 1; }
echo "window: a picture cut short stops the game with the error shown in a window, naming the file"
