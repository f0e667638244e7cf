#!/usr/bin/env bash
# Usage: tools/test-env.sh BUILD_DIR COMMAND...
# Runs COMMAND with a warm wine prefix inside BUILD_DIR and a display:
# starts Xvfb on a free display when DISPLAY is unset, keeps one persistent
# wineserver for the whole run, and stops both afterwards.
set -u
build=$(cd "$1" && pwd); shift
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG="${WINEDEBUG:-fixme-all,err-all}"
# No menu entries or desktop files for shortcuts the tests create.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export SK_BUILD_DIR="$build"
WINESERVER=/usr/lib/wine/wineserver64
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver)

xvfb_pid=""
pulse_pid=""
cleanup() {
  exec 9>&-
  "$WINESERVER" -k >/dev/null 2>&1 || true
  [ -n "$pulse_pid" ] && kill "$pulse_pid" >/dev/null 2>&1
  [ -n "$pulse_pid" ] && wait "$pulse_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" >/dev/null 2>&1
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
  rm -f "$build/.desktop-holder"
  return 0
}
trap cleanup EXIT INT TERM

if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    if kill -0 "$xvfb_pid" 2>/dev/null; then export DISPLAY=":$n"; break; fi
    xvfb_pid=""
  done
  [ -n "${DISPLAY:-}" ] || { echo "test-env: no free display for Xvfb" >&2; exit 1; }
  # Key translation is checked against the US layout.
  command -v setxkbmap >/dev/null && setxkbmap -display "$DISPLAY" us >/dev/null 2>&1
fi
export LIBGL_ALWAYS_SOFTWARE=1

# A sound server of the build's own with a null sink, so that wine's sound
# outputs play (and the tests record the sink's monitor with parec).
if [ -z "${PULSE_SERVER:-}" ] && command -v pulseaudio >/dev/null; then
  export PULSE_RUNTIME_PATH="$build/pulse"
  mkdir -p "$PULSE_RUNTIME_PATH"
  rm -f "$PULSE_RUNTIME_PATH/native"
  pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --disable-shm=yes \
    --load="module-native-protocol-unix socket=$PULSE_RUNTIME_PATH/native auth-anonymous=1" \
    --load="module-null-sink sink_name=sknull" >"$PULSE_RUNTIME_PATH/log" 2>&1 </dev/null &
  pulse_pid=$!
  for _ in $(seq 1 50); do [ -S "$PULSE_RUNTIME_PATH/native" ] && break; sleep 0.1; done
  export PULSE_SERVER="unix:$PULSE_RUNTIME_PATH/native"
fi

# One persistent wineserver for the whole run; the prefix's services are started
# here with their output detached, so no test's output pipe is held open by them.
mkdir -p "$WINEPREFIX"
# Test folders a killed or crashed run left in the prefix's temporary folder.
rm -rf "$WINEPREFIX"/drive_c/users/*/Temp/sk-test-*
"$WINESERVER" -p >/dev/null 2>&1 </dev/null
/usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 </dev/null
# The desktop process (explorer) is started by the first program that opens a
# window, keeps that program's error output, and ends a moment after the last
# program on the desktop: a test that started it would hold its ctest entry
# open until a pause in the run. Here a program that reads from a pipe stays on
# the desktop for the whole run, and one that opens a window and ends starts
# the desktop process, both with their output detached.
holder="$build/.desktop-holder"
rm -f "$holder" && mkfifo "$holder"
/usr/lib/wine/wine64 cmd.exe <"$holder" >/dev/null 2>&1 &
exec 9>"$holder"
/usr/lib/wine/wine64 rundll32.exe user32.dll,GetDesktopWindow >/dev/null 2>&1 </dev/null
# Wine links the user's Desktop, Documents and other shell folders to the
# Linux home: keep what the tests write there inside the prefix.
for link in "$WINEPREFIX"/drive_c/users/*/*; do
  if [ -L "$link" ]; then rm -f "$link" && mkdir -p "$link"; fi
done
"$@" 9>&-
rc=$?
exit $rc
