#!/usr/bin/env bash
# Builds the libraries of the web build once, with emscripten, from Debian's
# own source packages: SDL2, SDL2_image (PNG and its built-in SVG), SDL2_ttf
# with freetype, SDL2_mixer (WAV and OGG through its built-in stb_vorbis),
# zlib and SQLite. Emscripten's ports download from the internet, so none is
# used. Everything lands in build-web-deps/: sources in src/, the installed
# libraries and headers in prefix/. A stamp file in the prefix skips the whole
# build when the recipe has not changed; delete build-web-deps/ to start over.
#
#   scripts/web-deps.sh            build the prefix if it is missing or stale
#   scripts/web-deps.sh --prefix   print the prefix folder and exit
set -euo pipefail
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
cd "$(dirname "$self")/.."
root="$PWD/build-web-deps"
prefix="$root/prefix"
if [ "${1:-}" = "--prefix" ]; then
  echo "$prefix"
  exit 0
fi

# The recipe's fingerprint: this script itself and the emscripten in use.
recipe="$(sha256sum "$self" | cut -c1-16)-$(emcc --version 2>/dev/null | head -1 | tr -dc '0-9.')"
stamp="$prefix/.built-$recipe"
if [ -f "$stamp" ]; then
  exit 0
fi

jobs="${ER_WEB_JOBS:-$(nproc)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

# Debian's source packages need a deb-src line; add one for this release when
# apt knows none, then fetch the sources that are not here yet.
packages=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype zlib sqlite3)
mkdir -p "$root/src"
need_fetch=0
for p in "${packages[@]}"; do
  [ -f "$root/src/$p.dir" ] || need_fetch=1
done
if [ "$need_fetch" = 1 ]; then
  if ! apt-get source --print-uris libsdl2 >/dev/null 2>&1; then
    codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    echo "Adding Debian's source packages for $codename to apt's sources"
    $sudo tee /etc/apt/sources.list.d/debian-src.sources >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $codename-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    $sudo apt-get update -qq
  fi
  for p in "${packages[@]}"; do
    [ -f "$root/src/$p.dir" ] && continue
    tmp="$root/src/fetch-$p"
    rm -rf "$tmp" && mkdir -p "$tmp"
    # The newest version first; a mirror may lack it (a security update's
    # source), then the next one apt knows.
    ok=0
    for v in $(apt-cache showsrc "$p" | sed -n "s/^Version: //p"); do
      if (cd "$tmp" && apt-get source -qq "$p=$v" >"$tmp.log" 2>&1); then ok=1; break; fi
      rm -rf "${tmp:?}"/*
    done
    [ "$ok" = 1 ] || { cat "$tmp.log" >&2; echo "web-deps: cannot fetch the source of $p" >&2; exit 1; }
    rm -f "$tmp.log"
    dir="$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -1)"
    [ -n "$dir" ] || { echo "web-deps: apt-get source $p gave no folder" >&2; exit 1; }
    rm -rf "$root/src/$p"
    mv "$dir" "$root/src/$p"
    rm -rf "$tmp"
    echo "$p" >"$root/src/$p.dir"
  done
fi

src="$root/src"
work="$root/work"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/lib" "$prefix/include"

cflags="-O2"
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
        -DCMAKE_C_FLAGS="$cflags" -DBUILD_SHARED_LIBS=OFF)
cmake_lib() {  # name, source folder, options...
  local name="$1" dir="$2"
  shift 2
  echo "web-deps: $name"
  emcmake cmake -S "$dir" -B "$work/$name" "${common[@]}" "$@" >"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log" >&2; exit 1; }
  cmake --build "$work/$name" -j "$jobs" >>"$work/$name.log" 2>&1 || { tail -40 "$work/$name.log" >&2; exit 1; }
  cmake --install "$work/$name" >>"$work/$name.log" 2>&1 || { tail -20 "$work/$name.log" >&2; exit 1; }
}

# zlib's own CMake build fails on Debian's tarball; its few sources compile
# directly into a static library.
build_zlib() {
  echo "web-deps: zlib"
  local out="$work/zlib"
  mkdir -p "$out"
  local objs=() pids=()
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    emcc $cflags -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$src/zlib/$f.c" -o "$out/$f.o" &
    objs+=("$out/$f.o")
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  emar rcs "$prefix/lib/libz.a" "${objs[@]}"
  cp "$src/zlib/zlib.h" "$src/zlib/zconf.h" "$prefix/include/"
}

# SQLite: the amalgamation, made from Debian's source with tclsh, in one file.
build_sqlite() {
  echo "web-deps: sqlite"
  local out="$work/sqlite"
  mkdir -p "$out"
  (cd "$out" && "$src/sqlite3/configure" --disable-tcl >/dev/null 2>&1 && make -s sqlite3.c >/dev/null 2>&1) ||
    { echo "web-deps: cannot make the SQLite amalgamation" >&2; exit 1; }
  emcc $cflags -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_DEPRECATED \
    -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_SHARED_CACHE -c "$out/sqlite3.c" -o "$out/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$out/sqlite3.o"
  cp "$out/sqlite3.h" "$prefix/include/"
}

# zlib and SQLite and SDL2 do not depend on each other: build them at once.
build_zlib &
zpid=$!
build_sqlite &
spid=$!
cmake_lib SDL2 "$src/libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
  -DSDL_PTHREADS=OFF
wait "$zpid"
wait "$spid"

cmake_lib freetype "$src/freetype" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" \
  -DZLIB_INCLUDE_DIR="$prefix/include" &
fpid=$!
cmake_lib SDL2_image "$src/libsdl2-image" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON \
  -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" &
ipid=$!
cmake_lib SDL2_mixer "$src/libsdl2-mixer" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVE=ON \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" &
mpid=$!
wait "$fpid"
cmake_lib SDL2_ttf "$src/libsdl2-ttf" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
  -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
wait "$ipid"
wait "$mpid"

rm -rf "$work"
touch "$stamp"
echo "web-deps: libraries ready"
