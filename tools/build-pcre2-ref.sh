#!/usr/bin/env bash
# Usage: tools/build-pcre2-ref.sh BUILD_DIR
# Builds the reference regular expression library of the chat filter
# benchmark from its Debian source package with the x86_64 mingw compiler
# (static, 16-bit code units, Unicode and JIT), into BUILD_DIR/ref/pcre2
# (libpcre2-16.a and include/pcre2.h). Run on the benchmark path only; does
# nothing when the library is already there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(mkdir -p "$1" && cd "$1" && pwd)
out=$build/ref/pcre2
[ -e "$out/libpcre2-16.a" ] && exit 0
# The security update's source is not always on the mirror; the release's is.
src=$build/ref-src/$(bash "$here/deb-src.sh" pcre2=10.42-1 "$build/ref-src")
obj=$out/obj
mkdir -p "$obj" "$out/include"
cp "$src/src/config.h.generic" "$obj/config.h"
cp "$src/src/pcre2.h.generic" "$out/include/pcre2.h"
cp "$src/src/pcre2_chartables.c.dist" "$obj/pcre2_chartables.c"
for name in auto_possess chartables compile config context convert dfa_match error extuni find_bracket \
            jit_compile maketables match match_data newline ord2utf pattern_info script_run serialize \
            string_utils study substitute substring tables ucd valid_utf xclass; do
  f=$src/src/pcre2_$name.c
  [ "$name" = chartables ] && f=$obj/pcre2_chartables.c
  x86_64-w64-mingw32-gcc-posix -O2 -DNDEBUG -DHAVE_CONFIG_H -DPCRE2_CODE_UNIT_WIDTH=16 -DPCRE2_STATIC \
    -DSUPPORT_UNICODE -DSUPPORT_JIT -I"$obj" -I"$out/include" -I"$src/src" -c "$f" -o "$obj/$name.o"
done
x86_64-w64-mingw32-ar rcs "$out/libpcre2-16.a" "$obj"/*.o
echo "$out/libpcre2-16.a"
