#!/bin/sh
# Builds the fuzz preset and runs every libFuzzer target for the given number of seconds
# (default 20), each starting from its committed seed corpus. New inputs the fuzzer finds
# go to build/fuzz/corpus/<target>; a crashing input is written to build/fuzz/crashes/ and
# fails the script.
# Usage: scripts/fuzz.sh [seconds]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-20}

scripts/build.sh fuzz

status=0
for seeds in fuzz/corpus/*/; do
  target=$(basename "$seeds")
  work=build/fuzz/corpus/$target
  mkdir -p "$work" build/fuzz/crashes
  echo "== $target, $seconds s"
  if ! build/fuzz/fuzz/"$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix=build/fuzz/crashes/"$target"- "$work" "$seeds" \
      >build/fuzz/"$target".log 2>&1; then
    status=1
    tail -n 40 build/fuzz/"$target".log
  fi
  grep -E '^stat::number_of_executed_units' build/fuzz/"$target".log || true
done
exit "$status"
