#!/bin/sh
# Whole-process throughput of sorvane-cli: N names of one language to /dev/null, or through a
# pipe to cat with `pipe` (which sorvane-cli writes in smaller pieces, each ending on a line
# end), pinned to one CPU and with every CPU, interleaved, as the median names per second of
# several runs; then the peak memory of both.
# Usage: bench/cli_throughput.sh [path/to/sorvane-cli] [names] [runs] [en|ru] [null|pipe]
set -eu
cli=${1:-build/release/cli/sorvane-cli}
count=${2:-10000000}
runs=${3:-7}
lang=${4:-en}
sink=${5:-null}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ns() { date +%s%N; }
names() {
  if [ "$sink" = pipe ]; then
    "$@" --lang "$lang" --count "$count" | cat >/dev/null
  else
    "$@" --lang "$lang" --count "$count" >/dev/null
  fi
}
i=0
while [ "$i" -lt "$runs" ]; do
  a=$(ns); names taskset -c 0 "$cli" --seed $((i + 1))
  b=$(ns); names "$cli" --seed $((i + 1))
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
