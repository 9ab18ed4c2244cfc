#!/bin/sh
# Peak memory and time of sorvane-cli counting a large sample file (default 256 MB of Latin
# and Cyrillic names, UTF-8), and of the weight file reader on /dev/zero. The readers work in
# fixed-size pieces, so the peak must not grow with the file: the script fails above 32 MiB.
# Usage: bench/sample_memory.sh [path/to/sorvane-cli] [megabytes]
set -eu
cli=${1:-build/release/cli/sorvane-cli}
megabytes=${2:-256}
limit_kib=$((32 * 1024))

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Whole lines of names, as many as fit the size asked for, so the file stays valid UTF-8.
line="Барбос Бобик Рекс Шарик Bella Charlie Luna Lucy Max Bailey Cooper Daisy Ёлка Щука"
line_bytes=$(($(printf '%s\n' "$line" | wc -c)))
yes "$line" | head -n $((megabytes * 1024 * 1024 / line_bytes)) >"$work/samples.txt"

status=0
measure() {
  label=$1
  shift
  /usr/bin/time -v "$@" >/dev/null 2>"$work/time" || true
  kib=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time")
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time")
  verdict=ok
  if [ "$kib" -gt "$limit_kib" ]; then verdict="OVER 32 MiB"; status=1; fi
  printf '%-34s peak %6d KiB  wall %s  %s\n' "$label" "$kib" "$wall" "$verdict"
}
measure "--samples-ru ${megabytes} MB" "$cli" --seed 1 --samples-ru "$work/samples.txt" --lang ru
measure "--samples-en ${megabytes} MB" "$cli" --seed 1 --samples-en "$work/samples.txt" --lang en
measure "--samples-en ${megabytes} MB by pipe" sh -c "cat '$work/samples.txt' | '$cli' --seed 1 --samples-en /dev/stdin --lang en"
measure "--load /dev/zero" "$cli" --seed 1 --load /dev/zero
exit "$status"
