#!/usr/bin/env bash
# Installs what is missing, builds, and opens the game in a window.
# Arguments go to the game (see build/escape-room --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/escape-room "$@"
