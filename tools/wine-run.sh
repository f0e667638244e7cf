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
exec "$WINE64" "$@"
