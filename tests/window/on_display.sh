#!/usr/bin/env bash
# Runs a command on a virtual display (Xvfb, 600x1000) of its own and exits
# with the command's status.
# The server picks a free display number itself (-displayfd) and says which
# once it accepts connections, so tests started side by side (ctest -j, other
# builds) never share a server: picking a number by looking for the lock files
# of servers already running is a race, and a test that loses it draws on
# another test's server and loses it when that test ends. The server only
# lets in clients with its own cookie, so a client can never talk to a
# server not its own without failing loudly. The server is stopped, and
# waited for, at the end.
# Usage: on_display.sh COMMAND [ARG...]
set -euo pipefail
for tool in Xvfb xauth mcookie; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/install-deps.sh --test installs it)" >&2; exit 1; }
done
dir=$(mktemp -d "${TMPDIR:-/tmp}/on-display.XXXXXX")
xvfb=
stop() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    local end=$((SECONDS + 10))
    while kill -0 "$xvfb" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do sleep 0.1; done
    kill -KILL "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap stop EXIT

# The server takes every cookie of its file whatever display it names; the
# client's file names the display once it is known.
cookie=$(mcookie)
touch "$dir/server" "$dir/client"
xauth -q -f "$dir/server" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
Xvfb -displayfd 3 -screen 0 600x1000x24 -nolisten tcp -auth "$dir/server" 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
# Bounded by the clock: a loaded machine starts the server slowly.
end=$((SECONDS + 60))
until grep -q '^[0-9][0-9]*$' "$dir/display" 2>/dev/null; do
  if ! kill -0 "$xvfb" 2>/dev/null || [ "$SECONDS" -ge "$end" ]; then
    echo "on_display: no virtual display within 60 s:" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
display=:$(head -n 1 "$dir/display")
xauth -q -f "$dir/client" add "$display" MIT-MAGIC-COOKIE-1 "$cookie"
status=0
DISPLAY=$display XAUTHORITY=$dir/client "$@" || status=$?
exit "$status"
