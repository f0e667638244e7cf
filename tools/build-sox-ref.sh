#!/usr/bin/env bash
# Usage: tools/build-sox-ref.sh BUILD_DIR
# Builds the reference of the sound-library effects benchmark: libsox's core,
# effects and built-in formats (with its bundled GSM codec, which the WAV
# format needs; no optional libraries) from Debian's sox source package with mingw-w64 (x86_64,
# static) into BUILD_DIR/ref/sox, once. Only the benchmark path (make bench)
# runs this; nothing else links it.
set -euo pipefail
build=$(cd "$1" && pwd)
prefix=$build/ref/sox
[ -e "$prefix/lib/libsox.a" ] && exit 0
top=$(cd "$(dirname "$0")/.." && pwd)
src=$build/ref/src
mkdir -p "$src"
dir=$(bash "$top/tools/deb-src.sh" sox "$src" 2>/dev/null) || true
cd "$src"
if [ -z "$dir" ]; then
  # The Debian part of the package may be missing from the mirror; the
  # upstream archive is enough (no Debian patch touches the effects).
  ls -d sox-*/ >/dev/null 2>&1 || tar xjf sox_*.orig.tar.bz2
  dir=$(ls -d sox-*/ | head -1)
fi
lib=$src/$dir/src
work=$build/ref/sox-build
rm -rf "$work"
mkdir -p "$work" "$prefix/lib" "$prefix/include"
cat > "$work/soxconfig.h" <<'CFG'
#define HAVE_FCNTL_H 1
#define HAVE_FENV_H 1
#define HAVE_INTTYPES_H 1
#define HAVE_LRINT 1
#define HAVE_STDINT_H 1
#define HAVE_STDLIB_H 1
#define HAVE_STRDUP 1
#define HAVE_STRING_H 1
#define HAVE_SYS_STAT_H 1
#define HAVE_SYS_TYPES_H 1
#define HAVE_UNISTD_H 1
#define HAVE_VSNPRINTF 1
#define STDC_HEADERS 1
#define PACKAGE_VERSION "14.4.2"
#define PACKAGE_NAME "SoX"
#define PACKAGE "sox"
#define VERSION "14.4.2"
CFG
# libsox's own source list (src/Makefile.am: every libsox_la_SOURCES line
# from the first on) without ladspa, its skeletons, the optional PNG-drawing effect
# and the Windows plugin loader, then the bundled GSM codec.
sources=$(sed -n '/^libsox_la_SOURCES/,$p' "$lib/Makefile.am" | grep -v '^#' |
  sed -n '/libsox_la_SOURCES/,/[^\\]$/p' | tr ' \t\\' '\n\n\n' | grep '\.c$' |
  grep -v -e '^ladspa\.c$' -e '^skel' -e 'rogram\.c$' -e '^win32-ltdl\.c$')
sources="$sources $(cd "$lib/../libgsm" && ls ./*.c | sed 's|^\./|../libgsm/|')"
cc=x86_64-w64-mingw32-gcc-posix
command -v "$cc" >/dev/null || cc=x86_64-w64-mingw32-gcc
objs=()
for f in $sources; do
  o=$work/$(basename "${f%.c}").o
  "$cc" -O2 -w -I"$work" -I"$lib" -I"$lib/../libgsm" -DHAVE_CONFIG_H -D__USE_MINGW_ANSI_STDIO=1 -c "$lib/$f" -o "$o" &
  objs+=("$o")
  while [ "$(jobs -rp | wc -l)" -ge "${JOBS:-3}" ]; do wait -n; done
done
wait
x86_64-w64-mingw32-ar rcs "$prefix/lib/libsox.a" "${objs[@]}"
cp "$lib/sox.h" "$prefix/include/"
