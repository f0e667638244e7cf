#!/usr/bin/env bash
# Usage: tools/build-mpg123-ref.sh BUILD_DIR
# Builds the reference MP3 decoding library from its Debian source with
# mingw-w64 (x86_64, static) into BUILD_DIR/ref/mpg123, once. Used only by the
# decoder benchmark (make bench); nothing in the product or the tests links it.
set -euo pipefail
build=$(cd "$1" && pwd)
prefix=$build/ref/mpg123
[ -e "$prefix/lib/libmpg123.a" ] && exit 0
top=$(cd "$(dirname "$0")/.." && pwd)
src=$build/ref/src
mkdir -p "$src"
# The mirror may lack the upstream signature that unpacking asks for: the
# fetched upstream tarball is then unpacked as it is.
dir=$(bash "$top/tools/deb-src.sh" mpg123 "$src" 2>/dev/null) || true
cd "$src"
if [ -z "$dir" ]; then
  ls -d mpg123-*/ >/dev/null 2>&1 || tar xjf mpg123_*.orig.tar.bz2
  dir=$(ls -d mpg123-*/ | head -1)
fi
cd "$src/$dir"
CC=x86_64-w64-mingw32-gcc ./configure -q --host=x86_64-w64-mingw32 --prefix="$prefix" --enable-static --disable-shared \
  --with-cpu=x86-64 --disable-modules --with-default-audio=dummy --with-audio=dummy >/dev/null
make -s -j"${JOBS:-3}" >/dev/null
make -s install >/dev/null
