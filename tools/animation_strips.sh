#!/usr/bin/env bash
# Makes docs/animations/NAME.png: a strip of frames from each of the game's
# animations (the timed mechanisms, the opened panel, the final gate, the end
# screens, the dialogs, the shake of a selected item, Continue on the title),
# each frame the console's `shot` of the real game, headless, at fixed 1/60 s
# frames, so the strips are the same on every run.
#
#   tools/animation_strips.sh [BUILD_DIR] [WxH]     (defaults: build, 450x900)
#
# Needs a built game and ImageMagick's montage (installed from Debian when
# missing).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
size="${2:-450x900}"
game="$build/escape-room"
[ -x "$game" ] || { echo "no game at $game: build it first (scripts/test.sh)" >&2; exit 2; }
if ! command -v montage >/dev/null; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends imagemagick
fi
work="$(mktemp -d)"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
mkdir -p docs/animations

# strip NAME "SETUP" STEP COUNT [SCENE]: runs SETUP (console lines that start
# the animation), then shoots COUNT frames STEP frames apart, the first at
# once. A console tap acts at once, outside a frame: the animations see it at
# the end of the next frame, hence the "frames 1" after a tap that starts one.
strip() {
  local name="$1" setup="$2" step="$3" count="$4" scene="${5:-GameScene}"
  local dir="$work/$name" script="$work/$name.txt"
  mkdir -p "$dir"
  {
    echo "load $scene"
    echo "frames 2"
    printf '%s\n' "$setup"
    for i in $(seq 1 "$count"); do
      printf 'shot %s/%02d.png\n' "$dir" "$i"
      echo "frames $step"
    done
  } > "$script"
  "$game" --script "$script" --save-dir "$work/save-$name" --window "$size" > /dev/null
  local labels=() t
  for i in $(seq 1 "$count"); do
    t=$(( (i - 1) * step * 1000 / 60 ))
    cp "$dir/$(printf %02d "$i").png" "$dir/${t} ms.png"
    labels+=("$dir/${t} ms.png")
  done
  montage -label '%t' "${labels[@]}" -tile "${count}x1" -geometry "$(( ${size%x*} / 3 ))x$(( ${size#*x} / 3 ))+3+3" \
    -font DejaVu-Sans -pointsize 11 -background '#1d1410' -fill '#f1e6c8' -title "$name" "docs/animations/$name.png"
  echo "wrote docs/animations/$name.png"
}

view() { printf 'set MoveManager.wallNo %s\ncall MoveManager.Display\nframes 2' "$1"; }

strip light "$(view LIGHT)
set ItemManager.tama_In 1
set ItemManager.tama2_In 1
tap LightSwitch
frames 10" 4 6
strip shutter "$(view MADO)
tap DoorMove_Go
frames 11" 4 8
strip orb "$(view HEKOMI)
set ItemManager.Panel1_In[0] 1
set ItemManager.Panel1_In[1] 1
tap OrbHollow
frames 1" 10 6
strip tree "pref set KEY_KAKURE 1
load GameScene
$(view NIWA2)
frames 56" 6 7
strip fade "$(view MAE)
call MoveManager.AAAFADE_0" 5 7
strip opened_panel "$(view KOHIPASS)
set ButtonPassManager.buttonNo 1
call MoveManager.AButton_Pass_Open1
frames 9" 4 7
strip stair_gate "$(view KAIDAN)
set MoveManager.t13open 1
frames 1" 6 7
strip gate_and_ending "$(view MON)
set MoveManager.door 1
tap HouseGate" 10 6
strip end_screens "$(view MON)
set MoveManager.door 1
tap HouseGate
wait 8.4" 8 7
strip dialog "tap MenuButton
frames 1" 4 6
strip selected_shake "set ItemManager.haveItem1 1
frames 1
tap Item1_Icon
frames 1
tapxy -190 -395" 3 7
strip continue_on_the_title "wait 2.5
tap NewGameButton" 6 4 TitleScene
