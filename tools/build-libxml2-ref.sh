#!/usr/bin/env bash
# Usage: tools/build-libxml2-ref.sh BUILD_DIR
# Builds the reference HTML parser of the markup benchmark from its Debian
# source package with the x86_64 mingw compiler (static, no iconv, zlib, lzma,
# threads or network), into BUILD_DIR/ref/libxml2. Run on the benchmark path
# only; does nothing when the library is already there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(mkdir -p "$1" && cd "$1" && pwd)
out=$build/ref/libxml2
[ -e "$out/lib/libxml2.a" ] && exit 0
src=$build/ref-src/$(bash "$here/deb-src.sh" libxml2 "$build/ref-src")
off=""
for o in C14N CATALOG DEBUG DOCB FTP HTTP ICONV ICU LEGACY LZMA MODULES PATTERN PROGRAMS PYTHON READER REGEXPS \
         SCHEMAS SCHEMATRON TESTS VALID WRITER XINCLUDE XPATH XPTR ZLIB; do
  off="$off -DLIBXML2_WITH_$o=OFF"
done
cmake -S "$src" -B "$build/ref-obj/libxml2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-x86_64.cmake" -DBUILD_SHARED_LIBS=OFF \
  -DCMAKE_INSTALL_PREFIX="$out" $off >/dev/null
cmake --build "$build/ref-obj/libxml2" -j "${JOBS:-3}" >/dev/null
cmake --install "$build/ref-obj/libxml2" >/dev/null
ls "$out"/lib/libxml2*.a
