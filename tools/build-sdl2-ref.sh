#!/usr/bin/env bash
# Usage: tools/build-sdl2-ref.sh BUILD_DIR
# Builds the mixing benchmark's reference, SDL2 (its audio mixer,
# SDL_MixAudioFormat), once from Debian's libsdl2 source package as a static
# x86_64 mingw-w64 library (every part: its dynamic API table names them all),
# into
# BUILD_DIR/ref/sdl2 (lib/libSDL2.a and include/SDL2). Run on the benchmark
# path only; the product and the tests never link it. Fails loudly when the
# source cannot be had.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(mkdir -p "$1" && cd "$1" && pwd)
dest=$build/ref/sdl2
[ -e "$dest/lib/libSDL2.a" ] && exit 0
src=$build/ref-src/$(bash "$here/deb-src.sh" libsdl2 "$build/ref-src")
cmake -S "$src" -B "$build/ref/sdl2-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/tools/cmake/mingw-x86_64.cmake" -DCMAKE_CROSSCOMPILING_EMULATOR= \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
  -DCMAKE_INSTALL_PREFIX="$dest" >/dev/null
cmake --build "$build/ref/sdl2-build" -j "${JOBS:-3}" >/dev/null
cmake --install "$build/ref/sdl2-build" >/dev/null
echo "$dest/lib/libSDL2.a"
