#!/usr/bin/env bash
# Usage: tools/dev-run.sh BUILD_DIR [Sk.exe arguments...]
# What `make run` runs inside tools/test-env.sh: starts the development
# servers (SkDevServer.exe: the fake login server with the test account, the
# file server of the start-up download, and the loopback game server at the
# client port on the first free of 127.0.0.2-127.0.0.9, so that a test run
# beside it does not stop it) under wine, registers BUILD_DIR/bin/Sk.exe as
# the installation in the prefix (so it starts as an installed copy, whose
# splash counts the start-up download), points Sk.exe at that file server and
# login server, runs Sk.exe and stops the servers when it ends. With -authsrv= among the arguments no server is started and
# Sk.exe goes where it says. The servers' log is BUILD_DIR/devserver.log
# (also shown on the terminal). SK_DEV_SERVER_ARGS passes options to the
# servers (the store's answers: --store-status 11, --store-retries 2, ...;
# --concise-offer: the test account starts as a new one, with the concise
# skill text offer to show after its first login; --program-id 381136: the
# file server names a newer build, whose image without a signature Sk.exe
# refuses to install, or with --program-image IMAGE signed by
# `tools/sign-image.py BUILD_DIR/dev-signing/SkDevSigning.pem` installs). The game's progress runs
# on the server's clock here (--progress-clock: experience every 10 s), and a
# cinematic plays 20 s after each join (--cinematic-at 20000), the fallen
# enemy offers a skill capture 40 s after it (--capture-at 40000), and the
# stylist opens 55 s and the mercenary roster 70 s after it (--stylist-at,
# --mercenaries-at); notices and two unlocks come 10 s after it (--blurbs-at)
# and a promotion notice 30 s after it (--promotion-at); in an outpost the
# server asks for a vote 25 s after it (--vote-at); the feat board opens 15 s
# after it (--feats-at); the player leads the loopback guild (--guild).
set -u
build=$1; shift
tools=$(cd "$(dirname "$0")" && pwd)
WINE64=/usr/lib/wine/wine64
[ -x "$WINE64" ] || WINE64=$(command -v wine64 || true)

own=1
for a in "$@"; do
  case "$a" in -authsrv=*) own=0 ;; esac
done
if [ "$own" = 0 ]; then
  exec bash "$tools/wine-run.sh" "$build/bin/Sk.exe" "$@"
fi

log="$build/devserver.log"
: > "$log"
"$WINE64" "$build/bin/SkDevServer.exe" --guild --progress-clock --cinematic-at 20000 --capture-at 40000 --stylist-at 55000 --mercenaries-at 70000 --promotion-at 30000 --blurbs-at 10000 --vote-at 25000 --feats-at 15000 ${SK_DEV_SERVER_ARGS:-} > "$log" 2>&1 &
server=$!
tail -n +1 -f "$log" &
tailer=$!
stop() {
  kill "$tailer" 2>/dev/null
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  return 0
}
trap stop EXIT INT TERM

port=""
for _ in $(seq 1 600); do
  port=$(sed -n 's/^login server listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$log" | head -n 1)
  [ -n "$port" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "dev-run: the development servers did not start (see $log)" >&2
  exit 1
fi
files=$(sed -n 's/^file server listening on \(127\.0\.0\.1:[0-9]*\).*/\1/p' "$log" | head -n 1)
program=$("$WINE64" winepath -w "$build/bin/Sk.exe" 2>/dev/null)
"$WINE64" reg add 'HKCU\Software\Corvane\Skarnhold' /v Path /t REG_SZ /d "$program" /f >/dev/null 2>&1
# -sndasio: the stand-in ASIO driver plays, into the WAV BUILD_DIR/asio-standin.wav
# (16-bit stereo, 44100 Hz; its sizes are fixed up at every buffer switch).
for a in "$@"; do
  if [ "$a" = -sndasio ] && bash "$tools/asio-standin.sh" "$build"; then
    export SK_ASIO_STANDIN_WAV="Z:$(printf '%s' "$build/asio-standin.wav" | tr '/' '\\')"
  fi
done
bash "$tools/wine-run.sh" "$build/bin/Sk.exe" "-authsrv=127.0.0.1:$port" "-filesrv=$files" "$@"
