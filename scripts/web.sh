#!/usr/bin/env bash
# Builds the game for the web and serves it on this machine: installs what is
# missing, builds the libraries once (scripts/web-deps.sh), builds the page
# into build-web/ and serves it on 127.0.0.1 until stopped (Ctrl-C), the game
# at the folder's root and compressed (scripts/serve_web.py).
#   scripts/web.sh [PORT]      (default 8080)
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8080}"
scripts/install-deps.sh --web
scripts/web-deps.sh
cmake --preset web >/dev/null
cmake --build --preset web
exec python3 scripts/serve_web.py build-web "$port"
