#!/usr/bin/env bash
# Usage: tools/build-squish.sh BUILD_DIR
# Builds the DXT reference library of the benchmarks from its Debian source
# package with the x86_64 mingw compiler, into BUILD_DIR/ref/squish
# (libsquish.a and include/squish.h). Run on the benchmark path only; does
# nothing when the library is already there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(mkdir -p "$1" && cd "$1" && pwd)
out=$build/ref/squish
[ -e "$out/libsquish.a" ] && exit 0
src=$build/ref-src/$(bash "$here/deb-src.sh" libsquish "$build/ref-src")
obj=$out/obj
mkdir -p "$obj" "$out/include"
for f in alpha clusterfit colourblock colourfit colourset maths rangefit singlecolourfit squish; do
  x86_64-w64-mingw32-g++-posix -O2 -DNDEBUG -DSQUISH_USE_SSE=2 -msse2 -c "$src/$f.cpp" -o "$obj/$f.o"
done
x86_64-w64-mingw32-ar rcs "$out/libsquish.a" "$obj"/*.o
cp "$src/squish.h" "$out/include/"
echo "$out/libsquish.a"
