#!/usr/bin/env bash
# Usage: tools/ref-openal.sh [BUILD_ROOT]
# Builds the OpenAL Soft reference of the sound-library benchmark once, from
# Debian's openal-soft source package, as a static mingw-w64 library under
# BUILD_ROOT/ref/openal-x86_64 (default build/). Only the benchmark path runs
# this; the product and the tests never link it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${1:-$root/build}
dest=$build/ref/openal-x86_64
[ -e "$dest/lib/libOpenAL32.a" ] && exit 0
src=$(bash "$here/deb-src.sh" openal-soft "$build/ref/src")
cmake -S "$build/ref/src/$src" -B "$build/ref/openal-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/tools/cmake/mingw-x86_64.cmake" -DCMAKE_CROSSCOMPILING_EMULATOR= \
  -DLIBTYPE=STATIC -DALSOFT_UTILS=OFF -DALSOFT_EXAMPLES=OFF -DALSOFT_TESTS=OFF -DALSOFT_NO_CONFIG_UTIL=ON \
  -DALSOFT_EMBED_HRTF_DATA=OFF -DALSOFT_INSTALL_CONFIG=OFF -DALSOFT_INSTALL_HRTF_DATA=OFF \
  -DALSOFT_INSTALL_AMBDEC_PRESETS=OFF -DCMAKE_INSTALL_PREFIX="$dest" >/dev/null
cmake --build "$build/ref/openal-build" -j "${JOBS:-3}"
cmake --install "$build/ref/openal-build" >/dev/null
