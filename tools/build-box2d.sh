#!/usr/bin/env bash
# Usage: tools/build-box2d.sh BUILD_DIR
# Builds the 2D physics reference of the agent benchmark from its Debian
# source package (the one behind libbox2d-dev) with the x86_64 mingw
# compiler, into BUILD_DIR/ref/box2d (libbox2d.a and include/box2d). Run on
# the benchmark path only; does nothing when the library is already there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(mkdir -p "$1" && cd "$1" && pwd)
out=$build/ref/box2d
[ -e "$out/libbox2d.a" ] && exit 0
src=$build/ref-src/$(bash "$here/deb-src.sh" box2d "$build/ref-src")
obj=$out/obj
mkdir -p "$obj" "$out/include"
for f in "$src"/src/*/*.cpp; do
  name=$(basename "$(dirname "$f")")_$(basename "$f" .cpp)
  x86_64-w64-mingw32-g++-posix -O2 -DNDEBUG -I"$src/include" -I"$src/src" -c "$f" -o "$obj/$name.o"
done
x86_64-w64-mingw32-ar rcs "$out/libbox2d.a" "$obj"/*.o
cp -r "$src/include/box2d" "$out/include/"
echo "$out/libbox2d.a"
