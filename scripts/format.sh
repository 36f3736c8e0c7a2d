#!/usr/bin/env bash
# Formats the C++ sources and tests by the committed .clang-format (clang-format
# 14, Debian 12's; scripts/install-deps.sh --test installs it). Files the content
# tool writes (generated/ folders) keep the tool's own layout.
#   scripts/format.sh          formats every file in place
#   scripts/format.sh --check  changes nothing; fails naming each file that differs
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is needed (scripts/install-deps.sh --test)" >&2; exit 2; }
mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.hpp' 'src/*.h' 'tests/*.cpp' 'tests/*.hpp' 'tests/*.h' | grep -v '/generated/')
if [ "${1:-}" = "--check" ]; then
  bad=0
  for f in "${files[@]}"; do
    if ! clang-format "$f" | cmp -s - "$f"; then
      echo "format: $f differs from .clang-format (scripts/format.sh formats it)"
      bad=1
    fi
  done
  [ "$bad" -eq 0 ] && echo "format: ${#files[@]} files as .clang-format says"
  exit "$bad"
fi
clang-format -i "${files[@]}"
