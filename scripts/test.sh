#!/usr/bin/env bash
# Installs what is missing (nothing is asked of apt when all is there), builds
# the default preset (warnings are errors) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
scripts/build.sh
ctest --preset default -j "$(nproc)"
