#!/usr/bin/env bash
# Runs one Windows program under wine64 in the build's private prefix.
# Used by ctest as the cross-compiling emulator and by `make run`.
# The prefix and display come from the environment that tools/test-env.sh sets up;
# when run alone it falls back to a prefix beside this script's build folder.
set -u
: "${WINEPREFIX:=${SK_BUILD_DIR:-$PWD}/wineprefix}"
: "${WINEDEBUG:=fixme-all,err-all}"
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
WINE64=/usr/lib/wine/wine64
[ -x "$WINE64" ] || WINE64=$(command -v wine64 || true)
# On a loaded machine the loader now and then fails before the program
# starts. A program needs about 200 ms to reach its first line and a failed
# start ends within 100 ms: such a start is tried once more. A program that
# ran and failed is never repeated.
start=$(date +%s%N)
"$WINE64" "$@"
rc=$?
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
if [ "$rc" -ne 0 ] && [ "$elapsed_ms" -lt 100 ]; then
  echo "wine-run: the loader ended with $rc after ${elapsed_ms} ms; starting again" >&2
  "$WINE64" "$@"
  rc=$?
fi
# A test program that fails without a word (a crash before its summary) is
# at least seen with its code.
[ "$rc" -ne 0 ] && echo "wine-run: $(basename "$1") ended with code $rc after $(( ($(date +%s%N) - start) / 1000000 )) ms" >&2
exit $rc
