#!/usr/bin/env bash
# Makes docs/contact-sheet-AREA.png: every view of one area (house, garden,
# upstairs, bonus: a file of tools/content/views/) as a new player first sees
# it. The house's sheet also shows the title, the inventory with items, the
# zoom view, a lock panel before and after it opens, the wider views with
# their boxes opened, the hint viewer and the end screen; the upstairs sheet
# the loft with its panels opened; the garden's, its views once their locks are
# open and their items used, and the book turned to its second page; the bonus area's, its garden door
# unlocked, its own closing picture and end screen.
# Every picture is the console's `shot` of the real game, headless.
#
#   tools/contact_sheet.sh [--area AREA] [BUILD_DIR] [WxH]
#                                      (defaults: house, build, 450x900)
#
# Needs a built game (scripts/test.sh or cmake --build BUILD_DIR) and
# ImageMagick's montage, which it installs from Debian when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
area=house
if [ "${1:-}" = "--area" ]; then area="$2"; shift 2; fi
[ -f "tools/content/views/$area.json" ] || { echo "no area $area in tools/content/views/" >&2; exit 2; }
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
shots="$work/shots"
mkdir -p "$shots"

# The area's views, in the order of the canvas, from the content tool's model.
views=$(/usr/bin/python3 -c '
import json, sys
views = json.load(open("tools/content/views/%s.json" % sys.argv[1]))["views"]
print(" ".join(sorted(views, key=lambda v: tuple(views[v]["cell"]))))' "$area")

script="$work/sheet.txt"
{
  echo "# The title, then a new game (the interstitial advert closed)."
  echo "wait 2.5"
  echo "shot $shots/a01_title.png"
  echo "tap NewGameButton"
  echo "wait 5"
  echo "wait 5"
  echo "tap AdClose"
  echo "frames 1"
  n=0
  for v in $views; do
    n=$((n + 1))
    echo "set MoveManager.wallNo $v"
    echo "call MoveManager.Display"
    echo "frames 2"
    printf 'shot %s/v%03d_%s.png\n' "$shots" "$n" "$v"
  done
  if [ "$area" = house ]; then
  echo "# A lock panel before and after it opens."
  echo "set MoveManager.wallNo TUKUE2"
  echo "call MoveManager.Display"
  echo "tap Hot_AAKohipass"
  echo "frames 2"
  echo "shot $shots/x01_lock_before.png"
  echo "set MoveManager.t1open 1"
  echo "tap BackButton"
  echo "tap Hot_AAKohipass"
  echo "frames 2"
  echo "shot $shots/x02_lock_after.png"
  echo "set MoveManager.t1open 0"
  echo "# The wider views once their boxes and the cupboard are opened."
  opened="MoveManager.t1open MoveManager.t2open MoveManager.t3open MoveManager.t4open MoveManager.t5open MoveManager.t6open ItemManager.key_In"
  for f in $opened; do echo "set $f 1"; done
  for v in MAE USIRO TANA; do
    echo "set MoveManager.wallNo $v"
    echo "call MoveManager.Display"
    echo "frames 2"
    echo "shot $shots/x02_opened_$v.png"
  done
  for f in $opened; do echo "set $f 0"; done
  echo "# Items in the inventory, and the zoom view of the matchbox."
  echo "set MoveManager.wallNo MAE"
  echo "call MoveManager.Display"
  echo "tap Hot_AAAMado"
  echo "tap Hot_AAABou"
  echo "tap Item5_Ari"
  echo "tap BackButton"
  echo "tap BackButton"
  echo "tap Hot_AATukue"
  echo "tap Item1_Ari"
  echo "tap Hot_AAKohi"
  echo "tap Item2_Ari"
  echo "frames 2"
  echo "shot $shots/x03_inventory.png"
  echo "tap Item1_Icon"
  echo "tap Item_Flame"
  echo "frames 2"
  echo "shot $shots/x04_zoom.png"
  echo "tap About_Item_Modori"
  echo "tap BackButton"
  echo "tap BackButton"
  echo "# The hint viewer, unlocked."
  echo "tap MenuButton"
  echo "call MoveManager.AAAAKouryaku_Miru"
  echo "tap MenuHints"
  echo "frames 2"
  echo "shot $shots/x05_hints.png"
  echo "tap KouryakuClose"
  echo "tap MenuClose"
  fi
  if [ "$area" = upstairs ]; then
  echo "# The loft once both lamp panels are open and the doll's house holds its candle."
  echo "set MoveManager.t11open 1"
  echo "set MoveManager.t14open 1"
  echo "set ItemManager.tama6_In 1"
  echo "set MoveManager.wallNo UE"
  echo "call MoveManager.Display"
  echo "frames 2"
  echo "shot $shots/x01_opened_UE.png"
  fi
  if [ "$area" = garden ]; then
  echo "# What the garden shows once its locks are open and its items used."
  for f in t8open t9open t10open t12open t13open; do echo "set MoveManager.$f 1"; done
  for f in fire_In tama4_In tama6_In nezi_In rakugaki_In; do echo "set ItemManager.$f 1"; done
  echo "set ItemManager.Panel1_In[0] 1"
  echo "set ItemManager.Panel1_In[1] 1"
  echo "frames 1"
  k=0
  for v in NIWA2 KABE ROKAKUOKU NIWATABEL GENKAN CANDLEPASS IE HEKOMI KAMI; do
    k=$((k + 1))
    echo "set MoveManager.wallNo $v"
    echo "call MoveManager.Display"
    echo "frames 2"
    printf 'shot %s/x%02d_%s_opened.png\n' "$shots" "$k" "$v"
  done
  echo "tap BookNext"
  echo "frames 2"
  echo "shot $shots/x10_KAMI_page_2.png"
  fi
  if [ "$area" = bonus ]; then
  echo "# The garden door once its coin gate is solved, close and from the room."
  echo "set MoveManager.t20open 1"
  for v in NIWADOOR OMMAE; do
    echo "set MoveManager.wallNo $v"
    echo "call MoveManager.Display"
    echo "frames 2"
    echo "shot $shots/x01_opened_$v.png"
  done
  echo "set MoveManager.t20open 0"
  fi
} > "$script"

# The end screen, on a save of its own: a new game's hidden shortcut opens the
# way and gives the gate key.
ending="$work/ending.txt"
{
  echo "wait 2.5"
  echo "tap NewGameButton"
  echo "wait 10"
  echo "tap AdClose"
  for c in 1 2 3 4; do for _ in 1 2 3 4 5; do echo "tap ShortCorner$c"; done; done
  echo "tap ShortCorner4"
  echo "tap ShortOk"
  echo "tap Hot_AAAPrepass"
  echo "frames 40"
  echo "tap Hot_AAAAMon"
  echo "tap Item8_Icon"
  echo "tap HouseGate"
  echo "tap HouseGate"
  echo "wait 11"
  echo "shot $shots/x06_end_screen.png"
} > "$ending"

# The bonus area's ending, on a save of its own: in bonus mode, with the key of
# its way out selected, its door opened.
bonus_ending="$work/bonus-ending.txt"
{
  echo "wait 2.5"
  echo "tap NewGameButton"
  echo "wait 10"
  echo "tap AdClose"
  echo "set ItemManager.omk_In 1"
  echo "set ItemManager.haveItem43 1"
  echo "set ItemManager.item_Flame_Set 3"
  echo "set MoveManager.wallNo OMDOOR"
  echo "call MoveManager.Display"
  echo "frames 2"
  echo "tap BonusDoor"
  echo "tap BonusDoor"
  echo "wait 8.5"
  echo "shot $shots/x07_bonus_closing_picture.png"
  echo "wait 3"
  echo "shot $shots/x08_bonus_end_screen.png"
} > "$bonus_ending"

"$game" --script "$script" --save-dir "$work/save" --window "$size"
[ "$area" != house ] || "$game" --script "$ending" --save-dir "$work/save-ending" --window "$size"
[ "$area" != bonus ] || "$game" --script "$bonus_ending" --save-dir "$work/save-ending" --window "$size"

# Tiles at half size, labelled with the view id or what they show.
for f in "$shots"/*.png; do
  name="$(basename "$f" .png)"
  label="${name#*_}"
  cp "$f" "$work/$label.png"
  echo "$work/$label.png"
done > "$work/list.txt"
mkdir -p docs
mapfile -t tiles < "$work/list.txt"
montage -label '%t' "${tiles[@]}" -tile 10x -geometry "$(( ${size%x*} * 2 / 7 ))x$(( ${size#*x} * 2 / 7 ))+3+3" \
  -font DejaVu-Sans -pointsize 12 -background '#1d1410' -fill '#f1e6c8' docs/contact-sheet-$area.png
echo "wrote docs/contact-sheet-$area.png ($(wc -l < "$work/list.txt") pictures)"
