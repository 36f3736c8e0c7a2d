#!/usr/bin/env bash
# Configures and builds the default preset into build/ (warnings are errors).
# Extra arguments go to CMake's configure step, e.g. -DER_BENCHMARKS=OFF; the
# sanitizer builds have presets of their own (asan, tsan: see CMakePresets.json).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default "$@" >/dev/null
cmake --build --preset default
