#!/usr/bin/env bash
# The whole main game played on a 192 KB file system of its own: everything
# the last frame held is in the save that the next start reads.
# Usage: small_disk_playthrough.sh BINARY SCRIPT WORKDIR (needs root to mount;
# exits 77, skipped, without it).
set -euo pipefail
bin=$1
script=$2
work=$3
if [ "$(id -u)" -ne 0 ]; then
  echo "mounting a small file system needs root"
  exit 77
fi
umount "$work/disk" 2>/dev/null || true
rm -rf "$work" && mkdir -p "$work/disk"
mount -t tmpfs -o size=192k tmpfs "$work/disk"
trap 'umount "$work/disk"' EXIT

(cat "$script"; echo "echo ==last frame=="; echo "pref dump") |
  "$bin" --headless --console --save-dir "$work/disk/save" >"$work/played.txt" 2>&1
sed -n '/^==last frame==$/,$p' "$work/played.txt" | grep '^KEY_' >"$work/memory.txt"
echo "pref dump" | "$bin" --headless --console --save-dir "$work/disk/save" 2>&1 | grep '^KEY_' >"$work/saved.txt"

set=$(grep -c '=1$' "$work/memory.txt" || true)
echo "flags set at the end: $set; saved: $(grep -c '=1$' "$work/saved.txt" || true)"
test "$set" -ge 60
diff "$work/memory.txt" "$work/saved.txt"
echo "small disk: the saved game holds the last frame's state"
