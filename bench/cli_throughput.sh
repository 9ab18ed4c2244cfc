#!/bin/sh
# Whole-process throughput of sorvane-cli: N names of one language to /dev/null, pinned to
# one CPU and with every CPU, interleaved, as the median names per second of several runs;
# then the peak memory of both.
# Usage: bench/cli_throughput.sh [path/to/sorvane-cli] [names] [runs] [en|ru]
set -eu
cli=${1:-build/release/cli/sorvane-cli}
count=${2:-10000000}
runs=${3:-7}
lang=${4:-en}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ns() { date +%s%N; }
i=0
while [ "$i" -lt "$runs" ]; do
  a=$(ns); taskset -c 0 "$cli" --seed $((i + 1)) --lang "$lang" --count "$count" >/dev/null
  b=$(ns); "$cli" --seed $((i + 1)) --lang "$lang" --count "$count" >/dev/null
  c=$(ns)
  echo $((b - a)) >>"$work/one"
  echo $((c - b)) >>"$work/all"
  i=$((i + 1))
done
for cpus in one all; do
  sort -n "$work/$cpus" | awk -v n="$count" -v c="$cpus" '{ v[NR] = $1 } END {
    m = v[int((NR + 1) / 2)]
    printf "%s CPU%s: %.1f million names/s (median of %d)\n", c, c == "one" ? "" : "s", n / (m / 1e9) / 1e6, NR
  }'
done
one=$( { /usr/bin/time -f %M taskset -c 0 "$cli" --seed 1 --lang "$lang" --count "$count" >/dev/null; } 2>&1 | tail -n 1)
all=$( { /usr/bin/time -f %M "$cli" --seed 1 --lang "$lang" --count "$count" >/dev/null; } 2>&1 | tail -n 1)
echo "peak memory: one CPU ${one} KiB, all CPUs ${all} KiB"
