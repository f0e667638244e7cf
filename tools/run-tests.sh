#!/usr/bin/env bash
# Usage: tools/run-tests.sh BUILD_DIR JOBS [ctest arguments...]
# Runs every ctest entry of the build, JOBS at a time, keeps the log in
# BUILD_DIR/test.log and ends it with the ten slowest entries.
set -u
build=$1; jobs=$2; shift 2
log="$build/test.log"
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
{
  echo
  echo "Ten slowest tests:"
  grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' "$log" |
    sed -E 's/^.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec.*$/\2 \1/' |
    sort -rn | head -10 | awk '{ printf "  %8.2f s  %s\n", $1, $2 }'
} | tee -a "$log"
exit "$rc"
