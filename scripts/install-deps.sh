#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and be tested.
# Installs only what is missing; uses sudo when not run as root.
set -euo pipefail

# libsdl2-mixer-dev brings Debian's SDL2_mixer, linked with libvorbisfile: it
# decodes the game's OGG Vorbis sounds.
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev
  libsqlite3-dev zlib1g-dev nlohmann-json3-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
)
# The tests' build runs the content tool (tools/content, on Debian's python3
# with fontTools) to build the worked lock example as a game of its own
# (cmake/LockExample.cmake), whose steps are JSON Patch edits (jsonpatch).
packages+=(python3 python3-fonttools python3-jsonpatch)
# The solver keeps the states it has still to explore compressed, and names
# states by a hash of their bytes.
packages+=(libzstd-dev libxxhash-dev)
# Tests also use a virtual display for the windowed run. The web build needs
# emscripten, and Debian's source packages of its libraries (dpkg-dev unpacks
# them, tclsh makes SQLite's single-file source), rsvg-convert for the app
# icons and zopfli for the compressed files; its tests drive Chromium from
# node.
# CI also builds with Debian's clang (preset clang), runs clang-tidy on the
# sources (scripts/tidy.sh) and has clang-format for the style of .clang-format.
case "${1:-}" in
  --test) packages+=(xvfb xauth xdotool imagemagick clang clang-tidy clang-format) ;;
  --web | --web-test)
    packages+=(emscripten dpkg-dev tcl python3 librsvg2-bin zopfli)
    if [ "$1" = "--web-test" ]; then
      packages+=(chromium)
      command -v npm >/dev/null || packages+=(nodejs npm)
    fi
    ;;
esac
# Regenerating the sounds (tools/render_sounds.py, tools/sounds/compose.py);
# neither building nor playing needs these.
if [ "${1:-}" = "--sound" ]; then
  packages+=(sox libsox-fmt-base fluidsynth fluid-soundfont-gm python3 python3-mido)
fi
# The content tools in tools/ run on Debian's python3 with fontTools (outlined
# lettering); the tests run them to check their committed output.
if [ "${1:-}" = "--test" ] || [ "${1:-}" = "--tools" ]; then
  packages+=(python3 python3-fonttools python3-jsonpatch)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
