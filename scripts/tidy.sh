#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) on the game's own sources: every
# file under src/ in a build's compile database, and the headers under src/
# they include (not the tests, nor the libraries'). Exits 1 on any finding.
#   scripts/tidy.sh                 the clang build's database (build-clang/, configured if need be)
#   scripts/tidy.sh build           another build folder's database
#   scripts/tidy.sh build-clang src/console/   only the files whose path matches
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/install-deps.sh --test
build=${1:-build-clang}
shift || true
if [ ! -f "$build/compile_commands.json" ]; then
  if [ "$build" != build-clang ]; then
    echo "tidy: $build/compile_commands.json is missing: configure that build first" >&2
    exit 2
  fi
  cmake --preset clang >/dev/null
fi
files=("^$root/src/.*\\.cpp\$")
if [ $# -gt 0 ]; then
  files=()
  for f in "$@"; do files+=("^$root/$f"); done
fi
run-clang-tidy -quiet -p "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" \
  -header-filter="^$root/src/.*\\.hpp\$" "${files[@]}" >"$build/tidy.log" 2>&1 || status=$?
# Only the findings and their context, not the count of warnings that every
# file's suppressed headers produce.
sed -e 's/\x1b\[[0-9;]*m//g' -e 's/[0-9]* warnings\? \(and [0-9]* errors\? \)\?generated\.//g' "$build/tidy.log" |
  grep -v -E '^\s*$|^Suppressed [0-9]+ warnings|^Use -header-filter|^clang-tidy(-[0-9]+)? |^Running clang-tidy|^Enabled checks:' || true
if [ "${status:-0}" -ne 0 ]; then
  echo "tidy: findings above (the checks are in .clang-tidy)" >&2
  exit 1
fi
echo "tidy: no findings"
