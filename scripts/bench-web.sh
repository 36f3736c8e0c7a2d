#!/usr/bin/env bash
# The web page's speed figures (tests/web/bench.mjs, a benchmark, not a test):
# transfer at the first visit, a second visit offline, the phone's first
# frame, a still game view's CPU with the music playing, and the page hidden.
# Builds the page as scripts/test-web.sh does; prints each figure beside its goal.
#   scripts/bench-web.sh [--runs N]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --web-test
scripts/web-deps.sh
cmake --preset web >/dev/null
cmake --build --preset web
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node tests/web/bench.mjs --page build-web "$@"
