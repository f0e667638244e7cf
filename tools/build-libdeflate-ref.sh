#!/usr/bin/env bash
# Usage: tools/build-libdeflate-ref.sh BUILD_DIR
# Builds the reference DEFLATE library of the map bloat benchmark from its
# Debian source package with the x86_64 mingw compiler (static, the library
# sources only), into BUILD_DIR/ref/libdeflate (libdeflate.a and
# include/libdeflate.h). Run on the benchmark path only; does nothing when the
# library is already there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(mkdir -p "$1" && cd "$1" && pwd)
out=$build/ref/libdeflate
[ -e "$out/libdeflate.a" ] && exit 0
src=$build/ref-src/$(bash "$here/deb-src.sh" libdeflate "$build/ref-src")
obj=$out/obj
mkdir -p "$obj" "$out/include"
for f in "$src"/lib/*.c "$src"/lib/x86/*.c; do
  [ -e "$f" ] || continue
  name=$(basename "$(dirname "$f")")_$(basename "$f" .c)
  x86_64-w64-mingw32-gcc-posix -O2 -DNDEBUG -I"$src" -c "$f" -o "$obj/$name.o"
done
x86_64-w64-mingw32-ar rcs "$out/libdeflate.a" "$obj"/*.o
cp "$src/libdeflate.h" "$out/include/"
echo "$out/libdeflate.a"
