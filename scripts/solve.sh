#!/usr/bin/env bash
# The proof that the game can be finished from every state a player can
# reach, from a new game and from the start of the bonus area (docs/solver.md).
#   scripts/solve.sh [--content DIR] [other escape-solve options]
# Prints the summary; exits 0 when no dead end is found, 1 when one is (its
# script is printed and written to solver-out/), 2 on an error.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" >/dev/null
taps=$(grep -c '^tap' "$root/tests/scripts/playthrough_main.txt" || true)
echo "tests/scripts/playthrough_main.txt: $taps taps"
exec "$root/build/escape-solve" "$@"
