#!/usr/bin/env bash
# Usage: tools/build-meshopt-ref.sh BUILD_DIR
# Builds the mesh simplification reference of the benchmarks from its Debian
# source package with the x86_64 mingw compiler, into BUILD_DIR/ref/meshopt
# (libmeshoptimizer.a and include/meshoptimizer.h). Run on the benchmark path
# only; does nothing when the library is already there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(mkdir -p "$1" && cd "$1" && pwd)
out=$build/ref/meshopt
[ -e "$out/libmeshoptimizer.a" ] && exit 0
src=$build/ref-src/$(bash "$here/deb-src.sh" meshoptimizer "$build/ref-src")src
obj=$out/obj
mkdir -p "$obj" "$out/include"
for f in allocator simplifier; do
  x86_64-w64-mingw32-g++-posix -O2 -DNDEBUG -c "$src/$f.cpp" -o "$obj/$f.o"
done
x86_64-w64-mingw32-ar rcs "$out/libmeshoptimizer.a" "$obj"/*.o
cp "$src/meshoptimizer.h" "$out/include/"
echo "$out/libmeshoptimizer.a"
