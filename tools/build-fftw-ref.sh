#!/usr/bin/env bash
# Usage: tools/build-fftw-ref.sh BUILD_DIR
# Builds the reference of the sound-library spectrum benchmark: the
# single-precision library of Debian's fftw3 source package with mingw-w64
# (x86_64, static, SSE2 kernels; no threads, Fortran wrappers, tests or
# tools) into BUILD_DIR/ref/fftw, once. Only the benchmark path (make bench)
# runs this; nothing else links it.
set -euo pipefail
build=$(cd "$1" && pwd)
prefix=$build/ref/fftw
[ -e "$prefix/lib/libfftw3f.a" ] && exit 0
top=$(cd "$(dirname "$0")/.." && pwd)
src=$build/ref/src
mkdir -p "$src"
dir=$(bash "$top/tools/deb-src.sh" fftw3 "$src" 2>/dev/null) || true
cd "$src"
if [ -z "$dir" ]; then
  # The Debian part of the package may be missing from the mirror; the
  # upstream archive is enough.
  ls -d fftw3-*/ >/dev/null 2>&1 || ls -d fftw-*/ >/dev/null 2>&1 || tar xzf fftw3_*.orig.tar.gz
  dir=$(ls -d fftw3-*/ fftw-*/ 2>/dev/null | head -1)
fi
work=$build/ref/fftw-build
# mingw has no aligned malloc the configuration recognises: the library's own.
cmake -S "$src/$dir" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS=-DWITH_OUR_MALLOC \
  -DCMAKE_TOOLCHAIN_FILE="$top/tools/cmake/mingw-x86_64.cmake" -DCMAKE_CROSSCOMPILING_EMULATOR= \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTS=OFF -DENABLE_FLOAT=ON -DENABLE_SSE=ON -DENABLE_SSE2=ON \
  -DENABLE_THREADS=OFF -DENABLE_OPENMP=OFF -DDISABLE_FORTRAN=ON >/dev/null
# Only the library target: the wisdom tool and the bench program are not needed.
cmake --build "$work" -j "${JOBS:-3}" --target fftw3f >/dev/null
mkdir -p "$prefix/lib" "$prefix/include"
cp "$work/libfftw3f.a" "$prefix/lib/"
cp "$src/$dir/api/fftw3.h" "$prefix/include/"
