#!/usr/bin/env bash
# Runs every benchmark program in the given folder under wine, one after another.
set -u
dir=$1
rc=0
for b in "$dir"/bench_*.exe; do
  [ -e "$b" ] || continue
  echo "== $(basename "$b" .exe)"
  bash "$(dirname "$0")/wine-run.sh" "$b" || rc=1
done
exit $rc
