# What the window tests share, sourced inside their virtual display. Every
# wait is bounded by the clock, with limits generous enough for a loaded
# machine and a sanitizer's slow start, and says what it waited for when the
# limit passes; the game is never left running. (They set variables rather
# than print: a subshell is not the game's parent, and would see it as
# running after it ended, until the shell reaps it.)

# wait_for_window NAME PID SECONDS: sets window_id to the first visible
# window titled NAME; fails, saying why on standard error, if the game PID ends or
# SECONDS pass first.
wait_for_window() {
  local name=$1 pid=$2 end=$((SECONDS + $3))
  window_id=
  while [ "$SECONDS" -lt "$end" ]; do
    window_id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1) || true
    [ -n "$window_id" ] && return 0
    kill -0 "$pid" 2>/dev/null || { echo "the game ended before a window \"$name\" showed" >&2; return 1; }
    sleep 0.1
  done
  echo "no window \"$name\" within $3 s" >&2
  return 1
}

# wait_for_line FILE PATTERN PID SECONDS: waits until a line of FILE matches
# the grep PATTERN; fails, saying why, if the game PID ends first (and the
# line is still missing) or SECONDS pass.
wait_for_line() {
  local file=$1 pattern=$2 pid=$3 end=$((SECONDS + $4))
  while [ "$SECONDS" -lt "$end" ]; do
    grep -q -- "$pattern" "$file" 2>/dev/null && return 0
    if ! kill -0 "$pid" 2>/dev/null; then
      grep -q -- "$pattern" "$file" 2>/dev/null && return 0
      echo "the game ended before writing a line \"$pattern\"" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "no line \"$pattern\" within $4 s" >&2
  return 1
}

# end_game PID SECONDS: waits for the game to end by itself and sets
# game_status to its exit status; a game still running after SECONDS is said
# to be so and killed (SIGKILL, status 137).
end_game() {
  local pid=$1 end=$((SECONDS + $2))
  while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "the game was still running $2 s later: it is killed" >&2
    kill -KILL "$pid" 2>/dev/null || true
  fi
  game_status=0
  wait "$pid" || game_status=$?
}
