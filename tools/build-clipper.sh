#!/usr/bin/env bash
# Usage: tools/build-clipper.sh BUILD_DIR
# Builds the polygon clipping reference of the footprint benchmark from its
# Debian source package (the one behind libpolyclipping-dev) with the x86_64
# mingw compiler, into BUILD_DIR/ref/clipper (libpolyclipping.a and
# include/clipper.hpp). Run on the benchmark path only; does nothing when the
# library is already there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(mkdir -p "$1" && cd "$1" && pwd)
out=$build/ref/clipper
[ -e "$out/libpolyclipping.a" ] && exit 0
src=$build/ref-src/$(bash "$here/deb-src.sh" libpolyclipping "$build/ref-src")
mkdir -p "$out/include"
x86_64-w64-mingw32-g++-posix -O2 -DNDEBUG -I"$src/cpp" -c "$src/cpp/clipper.cpp" -o "$out/clipper.o"
x86_64-w64-mingw32-ar rcs "$out/libpolyclipping.a" "$out/clipper.o"
cp "$src/cpp/clipper.hpp" "$out/include/"
echo "$out/libpolyclipping.a"
