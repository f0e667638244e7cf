#!/usr/bin/env bash
# Usage: tools/build-mikmod-ref.sh BUILD_DIR
# Builds the software mixer reference of the sound-library voice benchmark
# (a static library of N voices resampled and mixed into one buffer) from
# Debian's libmikmod source package with mingw-w64 (x86_64) into
# BUILD_DIR/ref/mikmod, once. Only the benchmark path (make bench) runs this;
# the product and the tests never link it.
set -euo pipefail
build=$(cd "$1" && pwd)
prefix=$build/ref/mikmod
[ -e "$prefix/lib/libmikmod.a" ] && exit 0
top=$(cd "$(dirname "$0")/.." && pwd)
src=$build/ref/src
mkdir -p "$src"
# The mirror may lack the upstream signature that unpacking asks for: the
# fetched upstream tarball is then unpacked as it is.
dir=$(bash "$top/tools/deb-src.sh" libmikmod "$src" 2>/dev/null) || true
cd "$src"
if [ -z "$dir" ]; then
  ls -d libmikmod-*/ >/dev/null 2>&1 || tar xzf libmikmod_*.orig.tar.gz
  dir=$(ls -d libmikmod-*/ | head -1)
fi
cmake -S "$src/$dir" -B "$build/ref/mikmod-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$top/tools/cmake/mingw-x86_64.cmake" -DCMAKE_CROSSCOMPILING_EMULATOR= \
  -DENABLE_STATIC=1 -DENABLE_DSOUND=0 -DENABLE_MMSOUND=0 -DENABLE_XAUDIO2=0 \
  -DENABLE_OPENAL=0 -DENABLE_SDL=0 -DENABLE_DL=0 -DENABLE_THREADS=0 -DENABLE_DOC=0 \
  -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build "$build/ref/mikmod-build" -j "${JOBS:-3}" >/dev/null
cmake --install "$build/ref/mikmod-build" >/dev/null
