#!/usr/bin/env bash
# Usage: tools/build-samplerate-ref.sh BUILD_DIR
# Builds the resampler reference of the sound-library kernel benchmark (its
# linear converter) from Debian's libsamplerate source package with
# mingw-w64 (x86_64, static) into BUILD_DIR/ref/samplerate, once. Only the
# benchmark path (make bench) runs this; nothing else links it.
set -euo pipefail
build=$(cd "$1" && pwd)
prefix=$build/ref/samplerate
[ -e "$prefix/lib/libsamplerate.a" ] && exit 0
top=$(cd "$(dirname "$0")/.." && pwd)
src=$build/ref/src
mkdir -p "$src"
dir=$(bash "$top/tools/deb-src.sh" libsamplerate "$src" 2>/dev/null) || true
cd "$src"
if [ -z "$dir" ]; then
  ls -d libsamplerate-*/ >/dev/null 2>&1 || tar xzf libsamplerate_*.orig.tar.gz
  dir=$(ls -d libsamplerate-*/ | head -1)
fi
cmake -S "$src/$dir" -B "$build/ref/samplerate-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$top/tools/cmake/mingw-x86_64.cmake" -DCMAKE_CROSSCOMPILING_EMULATOR= \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF -DLIBSAMPLERATE_EXAMPLES=OFF -DLIBSAMPLERATE_INSTALL=ON \
  -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build "$build/ref/samplerate-build" -j "${JOBS:-3}" >/dev/null
cmake --install "$build/ref/samplerate-build" >/dev/null
