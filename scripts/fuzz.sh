#!/bin/sh
# Builds the fuzz preset and runs every libFuzzer target for the given number of seconds
# (default 20), each starting from its committed seed corpus, as many at once as there are
# CPUs. New inputs the fuzzer finds go to build/fuzz/corpus/<target>; a crashing input is
# written to build/fuzz/crashes/ and fails the script.
# Usage: scripts/fuzz.sh [seconds]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-20}

# One target; run by the loop below, several at a time.
if [ "${1:-}" = --one ]; then
  target=$2
  seconds=$3
  work=build/fuzz/corpus/$target
  mkdir -p "$work" build/fuzz/crashes
  status=0
  build/fuzz/fuzz/"$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix=build/fuzz/crashes/"$target"- "$work" fuzz/corpus/"$target" \
    >build/fuzz/"$target".log 2>&1 || status=$?
  echo "== $target, $seconds s: $(grep -E '^stat::number_of_executed_units' build/fuzz/"$target".log || echo 'no stats')"
  if [ "$status" -ne 0 ]; then tail -n 40 build/fuzz/"$target".log; fi
  exit "$status"
fi

scripts/build.sh fuzz

for seeds in fuzz/corpus/*/; do basename "$seeds"; done |
  xargs -P "$(nproc)" -I{} sh "$0" --one {} "$seconds"
