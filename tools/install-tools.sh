#!/usr/bin/env bash
# Installs what the content tools in tools/ need (they run on /usr/bin/python3
# with Debian's fontTools and the DejaVu fonts), with the game's own packages.
set -euo pipefail
exec "$(dirname "$0")/../scripts/install-deps.sh" --tools
