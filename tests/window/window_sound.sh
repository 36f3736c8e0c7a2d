#!/usr/bin/env bash
# The game's sound in a real window on a virtual display:
# - through SDL's disk audio driver, the mixer's output is written to a file:
#   the title's music is in it (a level well above silence);
# - with no sound device the game still runs its frames and exits cleanly,
#   and tells the player so once, without --verbose.
# Usage: window_sound.sh BINARY WORKDIR
set -euo pipefail
bin=$1
work=$2
rm -rf "$work" && mkdir -p "$work/save"

here=$(cd "$(dirname "$0")" && pwd)

# The game on a display of its own; prints its exit status (124 if it was
# still running two minutes later, when it is stopped).
on_display() {
  local status=0
  "$here/on_display.sh" timeout -k 10 120 "$@" >&2 || status=$?
  echo "$status"
}

status=$(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/mix.raw" \
  on_display "$bin" --frames 240 --save-dir "$work/save" --window 450x900 2>"$work/disk.txt")
if [ "$status" != 0 ]; then
  grep -v "^ALSA" "$work/disk.txt" || true
  echo "with the disk audio driver the game exited with $status"
  exit 1
fi
# 16-bit stereo at 44.1 kHz: at least a second of it, and its RMS above
# -40 dBFS (328 of 32768).
bytes=$(stat -c %s "$work/mix.raw")
if [ "$bytes" -lt 176400 ]; then
  echo "the mixer wrote $bytes bytes"
  exit 1
fi
od -An -v -td2 -w2 "$work/mix.raw" | awk '
  { s += $1 * $1; n++ }
  END {
    rms = sqrt(s / n)
    printf "window sound: %.1f s of the mix, RMS %.0f of 32768\n", n / 88200, rms
    exit !(rms > 328)
  }'

status=$(SDL_AUDIODRIVER=no-such-driver \
  on_display "$bin" --frames 60 --save-dir "$work/save" --window 450x900 2>"$work/silent.txt")
grep -v "^ALSA" "$work/silent.txt" || true
if [ "$status" != 0 ]; then
  echo "without a sound device the game exited with $status"
  exit 1
fi
notices=$(grep -c "^audio: no sound device" "$work/silent.txt" || true)
if [ "$notices" -ne 1 ]; then
  echo "the player was told $notices times that there is no sound device"
  exit 1
fi
echo "window sound: the mix has the music; without a device the game plays on and says so once"
