#!/usr/bin/env bash
# Usage: tools/asio-standin.sh BUILD_DIR
# Registers the stand-in ASIO driver (BUILD_DIR/bin/asio/AsioStandIn.dll) in
# the prefix of tools/test-env.sh, as the first driver of "software\asio", so
# that Sk.exe -sndasio plays through it. The driver writes what it plays to
# the WAV named by SK_ASIO_STANDIN_WAV (16-bit stereo, 44100 Hz).
set -u
build=$(cd "$1" && pwd)
wine64=/usr/lib/wine/wine64
[ -x "$wine64" ] || wine64=$(command -v wine64)
class='{5A3C0001-0000-4000-8000-00000000A510}'
dll=$("$wine64" winepath -w "$build/bin/asio/AsioStandIn.dll" 2>/dev/null)
[ -f "$build/bin/asio/AsioStandIn.dll" ] || { echo "asio-standin: no $build/bin/asio/AsioStandIn.dll" >&2; exit 1; }
reg() { "$wine64" reg add "$@" /f >/dev/null 2>&1 </dev/null; }
reg 'HKLM\Software\ASIO\1 first' /v CLSID /t REG_SZ /d "$class" &&
  reg 'HKLM\Software\ASIO\1 first' /v Description /t REG_SZ /d 'Skarnhold stand-in ASIO' &&
  reg "HKCR\\CLSID\\$class\\InprocServer32" /ve /t REG_SZ /d "$dll" &&
  reg "HKCR\\CLSID\\$class\\InprocServer32" /v ThreadingModel /t REG_SZ /d Both
