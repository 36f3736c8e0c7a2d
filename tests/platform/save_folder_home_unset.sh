#!/usr/bin/env bash
# The game run with HOME unset, as a user whose home folder cannot be used
# ("nobody", home /nonexistent): the save folder comes from the password
# database, the game says it cannot save and plays on, and nothing is written
# into the folder it was started from. Needs root to run as another user
# (CI runs as root); skipped (77) otherwise.
# Usage: save_folder_home_unset.sh BINARY WORKDIR
set -euo pipefail
bin=$(realpath "$1")
work=$2
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
  echo "running as another user needs root and setpriv"
  exit 77
fi
rm -rf "$work" && mkdir -p "$work/cwd"
chmod 0777 "$work/cwd"
home=$(getent passwd 65534 | cut -d: -f6)
cat >"$work/script.txt" <<'SCRIPT'
tap NewGameButton
wait 6
expect scene = GameScene
log
SCRIPT
set +e
(cd "$work/cwd" && setpriv --reuid=65534 --regid=65534 --clear-groups env -u HOME -u XDG_DATA_HOME \
  "$bin" --script "$work/script.txt" >"$work/out.txt" 2>"$work/err.txt")
status=$?
set -e
cat "$work/out.txt" "$work/err.txt"
echo "exit status $status"
test "$status" -eq 0
# The folder named from the password database, and the player told.
grep -q "$home/.local/share/escape-room/escape-room/prefs.sqlite" "$work/out.txt"
test -z "$(ls -A "$work/cwd")" || { echo "written into the current folder:"; ls -la "$work/cwd"; exit 1; }
echo "unset HOME: the save folder comes from the password database, nothing in the current folder"
