#!/usr/bin/env bash
# Builds the web page and drives it in headless Chromium (tests/web/run.mjs):
# the title (matched against the desktop build's picture of it), the install
# check, New game, a hotspot, Back and Esc, a hidden page, a reload that keeps
# the save, the links, an offline second visit, blocked and full storage, a
# notch, landscape and failed downloads with Retry, with a mouse and with
# touch at pixel ratio 3. Prints "N passed, N failed".
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --web-test
scripts/web-deps.sh
cmake --preset web >/dev/null
cmake --build --preset web
# The desktop build's title at rest (4 s in: faded in, banner shown).
[ -x build/escape-room ] || { scripts/install-deps.sh && scripts/build.sh; }
build/escape-room --headless --frames 240 --shot build-web/title-desktop.png --save-dir :memory:
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node tests/web/run.mjs --page build-web --title-shot build-web/title-desktop.png
