#!/bin/sh
# Whole-process throughput of sorvane-cli: wall time of N English names to /dev/null,
# best of several runs, as names per second.
# Usage: bench/cli_throughput.sh [path/to/sorvane-cli] [names] [runs]
set -eu
cli=${1:-build/release/cli/sorvane-cli}
count=${2:-10000000}
runs=${3:-5}

best=""
i=0
while [ "$i" -lt "$runs" ]; do
  start=$(date +%s%N)
  "$cli" --seed 1 --lang en --count "$count" >/dev/null
  end=$(date +%s%N)
  ns=$((end - start))
  if [ -z "$best" ] || [ "$ns" -lt "$best" ]; then best=$ns; fi
  i=$((i + 1))
done
awk -v n="$count" -v ns="$best" 'BEGIN {
  printf "%d names in %.3f s (best of runs): %.1f million names/s\n", n, ns / 1e9, n / (ns / 1e9) / 1e6
}'
