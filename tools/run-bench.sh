#!/usr/bin/env bash
# Runs every benchmark program in the given folder under wine, one after
# another, and ends with the goals met and short over the whole run. Each
# benchmark closes with a line "N met, N short"; one that fails, hangs past
# BENCH_TIMEOUT seconds or prints no such line is a failure of the run.
set -u
dir=$1
timeout_s=${BENCH_TIMEOUT:-900}
met=0
short=0
failed=()
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for b in "$dir"/bench_*.exe; do
  [ -e "$b" ] || continue
  name=$(basename "$b" .exe)
  echo "== $name"
  timeout -k 10 "$timeout_s" bash "$(dirname "$0")/wine-run.sh" "$b" 2>&1 | tee "$out"
  rc=${PIPESTATUS[0]}
  line=$(tr -d '\r' <"$out" | grep -E '^[0-9]+ met, [0-9]+ short$' | tail -1)
  if [ -n "$line" ]; then
    met=$((met + $(echo "$line" | cut -d' ' -f1)))
    short=$((short + $(echo "$line" | cut -d' ' -f3)))
  fi
  if [ "$rc" -ne 0 ] || [ -z "$line" ]; then
    [ "$rc" -eq 124 ] && echo "$name: no end within ${timeout_s} s"
    failed+=("$name")
  fi
done
echo "== total"
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}"
fi
echo "$met met, $short short"
[ ${#failed[@]} -eq 0 ]
