#!/usr/bin/env bash
# Runs a command on a virtual display (Xvfb, 600x1000) of its own and exits
# with the command's status.
# Tests start side by side (ctest -j, other builds), so the display must be
# ours alone: the number is claimed through the server's own lock file (taken
# atomically; a server refuses a number taken, and the next one is tried), the server tells us when it is
# ready (SIGUSR1 to its parent), it lets in only clients with its own cookie,
# and a first connection with that cookie proves the display answering is
# ours before the command runs (a server of another kind, one that keeps no
# lock file, could hold the number). The server is stopped, and waited for,
# at the end.
# Usage: on_display.sh COMMAND [ARG...]
set -euo pipefail
for tool in Xvfb xauth mcookie xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/install-deps.sh --test installs it)" >&2; exit 1; }
done
dir=$(mktemp -d -t on-display.XXXXXX)
xvfb=
stop_server() {
  [ -n "$xvfb" ] || return 0
  kill "$xvfb" 2>/dev/null || true
  local end=$((SECONDS + 10))
  while kill -0 "$xvfb" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do sleep 0.1; done
  kill -KILL "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=
}
trap 'stop_server; rm -rf "$dir"' EXIT

cookie=$(mcookie)
ready=0
trap 'ready=1' USR1
# A number picked at random, then the next ones: numbers near another test's
# are often being claimed at the same moment.
n=$((200 + RANDOM % 700))
display=
end=$((SECONDS + 120))
while [ -z "$display" ] && [ "$SECONDS" -lt "$end" ]; do
  n=$((n + 1))
  rm -f "$dir/auth" && touch "$dir/auth"
  xauth -q -f "$dir/auth" add ":$n" MIT-MAGIC-COOKIE-1 "$cookie"
  ready=0
  # With SIGUSR1 ignored, the server sends it to its parent once it accepts
  # connections. -noreset: by default the server resets when its last client
  # leaves (here the first connection, below), and a client that comes during
  # the reset is turned away.
  (trap '' USR1 && exec Xvfb ":$n" -screen 0 600x1000x24 -nolisten tcp -noreset -auth "$dir/auth" 2>"$dir/xvfb.log") &
  xvfb=$!
  # Bounded by the clock: a loaded machine starts the server slowly.
  while [ "$ready" = 0 ] && kill -0 "$xvfb" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do sleep 0.05; done
  if [ "$ready" = 1 ] && DISPLAY=:$n XAUTHORITY=$dir/auth xdotool getdisplaygeometry >/dev/null 2>&1; then
    display=:$n
  else
    stop_server
  fi
done
if [ -z "$display" ]; then
  echo "on_display: no virtual display of our own within 120 s; the server's last words:" >&2
  cat "$dir/xvfb.log" >&2 2>/dev/null || true
  exit 1
fi
status=0
DISPLAY=$display XAUTHORITY=$dir/auth "$@" || status=$?
# A failed run says whether the display itself went away under it.
if [ "$status" != 0 ]; then
  if ! kill -0 "$xvfb" 2>/dev/null; then
    echo "on_display: the server of $display ended while the command ran; its last words:" >&2
    cat "$dir/xvfb.log" >&2 2>/dev/null || true
  elif ! DISPLAY=$display XAUTHORITY=$dir/auth xdotool getdisplaygeometry >/dev/null 2>&1; then
    echo "on_display: the server of $display no longer lets us in" >&2
  fi
fi
exit "$status"
