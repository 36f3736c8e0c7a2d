#!/usr/bin/env bash
# Configures and builds into build/ (warnings are errors). Extra arguments go
# to CMake's configure step, e.g. -DER_SANITIZE=address.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DER_WERROR=ON "$@" >/dev/null
cmake --build build
