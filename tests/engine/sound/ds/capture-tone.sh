#!/usr/bin/env bash
# Usage: capture-tone.sh SOURCE_DIR TEST_EXE GTEST_FILTER HZ[,HZ...] SIDE
#        capture-tone.sh SOURCE_DIR PROGRAM - HZ[,HZ...] SIDE MAX_SECONDS ARGS...
# Records the null sink's monitor with parec while TEST_EXE runs the test
# that plays a tone (or while a scratch copy of PROGRAM, with the "Sk.dat"
# beside it, runs with ARGS until the tones are there or MAX_SECONDS passed),
# then checks the recording: not silent,
# (the product's copy starts as the installation, its start-up download at
# the file server of SkDevServer.exe --files-only, started beside it),
# every HZ standing out of the spectrum, and SIDE (left, right or centre) the
# louder channel. Needs the sound server that tools/test-env.sh starts.
set -u
src=$1; exe=$2; filter=$3; hz=$4; side=$5; seconds=${6:-0}
[ -n "${PULSE_SERVER:-}" ] || { echo "capture-tone: no sound server (PULSE_SERVER)" >&2; exit 1; }
out=$(mktemp -d)
# The copies of PROGRAM that still run from the scratch copy's folder, the
# first one and any it started there. A program that wine started for another
# is no child of ours (it belongs to init), so only its folder and its name
# tell. The name matters: the wine server, shared by every program of the
# prefix, stands in a client's folder for a moment while it opens a file for
# it, and ending it would end them all.
copies() {
  local p name
  name=$(basename "$exe" | cut -c1-15)  # the kernel keeps 15 characters of a name
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/cwd" 2>/dev/null)" = "$out/app" ] && [ "$(cat "$p/comm" 2>/dev/null)" = "$name" ] &&
      echo "${p#/proc/}"
  done
}
# None of them outlives the script: a product copy left running keeps the
# product's single-instance lock, and the next product started in this wine
# prefix then never shows its window. Polled until they are gone (a polite
# signal first, a kill from the twentieth look), for up to 30 s on a busy
# machine.
end_copies() {
  local pids n
  for n in $(seq 1 150); do
    pids=$(copies)
    [ -z "$pids" ] && return 0
    if [ "$n" -le 20 ]; then kill $pids 2>/dev/null; else kill -9 $pids 2>/dev/null; fi
    sleep 0.2
  done
  echo "capture-tone: a copy of the program did not end: $(copies)" >&2
  return 1
}
rec=""
files_pid=""
trap '[ -n "$rec" ] && kill "$rec" 2>/dev/null; [ -n "$files_pid" ] && kill "$files_pid" 2>/dev/null; end_copies; rm -rf "$out"' EXIT
if [ -n "${SK_ASIO_STANDIN:-}" ]; then
  # With SK_ASIO_STANDIN set (Sk.exe -sndasio) the stand-in ASIO driver writes
  # what it plays, as a WAV of the same format, instead of the sink's monitor.
  bash "$src/tools/asio-standin.sh" "$SK_BUILD_DIR" || exit 1
  : >"$out/rec.raw"
  export SK_ASIO_STANDIN_WAV="Z:$(printf '%s' "$out/rec.raw" | tr '/' '\\')"
else
  parec -d sknull.monitor --raw --format=s16le --rate=44100 --channels=2 --latency-msec=20 >"$out/rec.raw" &
  rec=$!
fi
sleep 0.3
if [ "$seconds" = 0 ]; then
  # The test plays until the recording's last 2 s hold the tones, then this
  # script creates the file that tells it to stop.
  stop="$out/stop"
  SK_TONE_STOP_FILE="Z:$(printf '%s' "$stop" | tr '/' '\\')" \
    bash "$src/tools/wine-run.sh" "$exe" --gtest_filter="$filter" --gtest_brief=1 &
  prog=$!
  while kill -0 "$prog" 2>/dev/null; do
    sleep 0.5
    if [ ! -e "$stop" ] && python3 "$src/tests/engine/sound/ds/tone_check.py" -q "$out/rec.raw" "$hz" "$side" 2; then
      touch "$stop"
    fi
  done
  wait "$prog"
  rc=$?
else
  mkdir -p "$out/app"
  cp "$exe" "$out/app/"
  [ -f "$(dirname "$exe")/Sk.dat" ] && cp "$(dirname "$exe")/Sk.dat" "$out/app/"
  wine64=/usr/lib/wine/wine64
  [ -x "$wine64" ] || wine64=$(command -v wine64)
  extra=()
  servers="$(dirname "$exe")/SkDevServer.exe"
  if [ "$(basename "$exe")" = Sk.exe ] && [ -f "$servers" ]; then
    "$wine64" "$servers" --files-only >"$out/files.log" 2>&1 </dev/null &
    files_pid=$!
    files=""
    for _ in $(seq 1 300); do
      files=$(sed -n 's/^file server listening on \(127\.0\.0\.1:[0-9]*\).*/\1/p' "$out/files.log" | head -n 1)
      [ -n "$files" ] && break
      sleep 0.1
    done
    [ -n "$files" ] || { echo "capture-tone: the file server did not start" >&2; exit 1; }
    program=$("$wine64" winepath -w "$out/app/Sk.exe" 2>/dev/null)
    "$wine64" reg add 'HKCU\Software\Corvane\Skarnhold' /v Path /t REG_SZ /d "$program" /f >/dev/null 2>&1
    extra=("-filesrv=$files")
  fi
  # MAX_SECONDS is an upper bound: the program ends as soon as the last 12 s
  # of the recording hold every tone (start-up takes long on a loaded
  # machine). A program that ended before that (on a loaded machine wine's
  # loader now and then fails) is started again, at most three times.
  heard=""
  for attempt in 1 2 3; do
    (cd "$out/app" && exec timeout "$seconds" "$wine64" "./$(basename "$exe")" "${@:7}" "${extra[@]}" >/dev/null 2>&1) &
    prog=$!
    while kill -0 "$prog" 2>/dev/null; do
      sleep 2
      if python3 "$src/tests/engine/sound/ds/tone_check.py" -q "$out/rec.raw" "$hz" "$side" 12; then
        heard=1
        kill "$prog" 2>/dev/null
        break
      fi
    done
    wait "$prog" 2>/dev/null
    end_copies || exit 1
    [ -n "$heard" ] && break
    echo "capture-tone: the program ended before the tones were heard (start $attempt)" >&2
  done
  rc=0
fi
sleep 0.3
kill "$rec" 2>/dev/null
wait "$rec" 2>/dev/null
[ "$rc" -eq 0 ] || { echo "capture-tone: the program failed ($rc)" >&2; exit 1; }
if [ -n "${SK_ASIO_STANDIN:-}" ]; then
  # The stand-in's WAV: the 16-bit stereo 44100 Hz header, its sizes fixed up
  # at least as far as the last buffer switch before the program ended.
  python3 - "$out/rec.raw" <<'PY' || { echo "capture-tone: the stand-in's WAV header is wrong" >&2; exit 1; }
import struct, sys
d = open(sys.argv[1], 'rb').read()
tag, channels, rate = struct.unpack_from('<HHI', d, 20)
size = struct.unpack_from('<I', d, 64)[0]
held = len(d) - 68
sys.exit(0 if d[:4] == b'RIFF' and d[60:64] == b'data' and (tag, channels, rate) == (1, 2, 44100) and
         struct.unpack_from('<I', d, 4)[0] == size + 60 and 0 < size <= held < size + 512 * 4 else 1)
PY
fi
if [ "$seconds" = 0 ]; then
  python3 "$src/tests/engine/sound/ds/tone_check.py" "$out/rec.raw" "$hz" "$side"
else
  python3 "$src/tests/engine/sound/ds/tone_check.py" "$out/rec.raw" "$hz" "$side" 12
fi
