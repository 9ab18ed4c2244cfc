#!/bin/sh
# What the filters cost sorvane-cli: wall time of 10^6 English names to /dev/null (best of
# several runs) with each filter against the plain run, and the memory --unique takes per
# remembered name (its peak resident size less the plain run's, over the names printed).
# Limits: --unique 3x the time and 64 bytes a name; length limits and a 1,000-line exclusion
# list 1.2x. The script fails when one is passed. Limits that refuse many names make the run
# make that many more names, each in full, to keep the stream as it is; so for them the plain
# run that makes as many names is shown as well, and the limit applies to that ratio.
# Usage: bench/cli_filters.sh [path/to/sorvane-cli] [names] [runs]
set -eu
cli=${1:-build/release/cli/sorvane-cli}
count=${2:-1000000}
runs=${3:-5}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A list of 1,000 words a writer might keep out: names of at least 6 letters from another seed.
"$cli" --seed 99 --lang en --count 1000 --min-length 6 --unique >"$work/words.txt"

# best_ns ARGS...: the best wall time in nanoseconds of `$cli --seed 1 --lang en ARGS...`,
# for $n names (default $count).
best_ns() {
  best=""
  i=0
  while [ "$i" -lt "$runs" ]; do
    start=$(date +%s%N)
    "$cli" --seed 1 --lang en --count "${n:-$count}" "$@" >/dev/null
    end=$(date +%s%N)
    ns=$((end - start))
    if [ -z "$best" ] || [ "$ns" -lt "$best" ]; then best=$ns; fi
    i=$((i + 1))
  done
  echo "$best"
}

peak_kib() {
  /usr/bin/time -f %M "$cli" --seed 1 --lang en --count "$count" "$@" 2>&1 >/dev/null | tail -1
}

status=0
plain=$(best_ns)
# compare LABEL LIMIT ARGS...: against $base_ns (default the plain run).
compare() {
  label=$1
  limit=$2
  shift 2
  ns=$(best_ns "$@")
  verdict=$(awk -v ns="$ns" -v plain="${base_ns:-$plain}" -v limit="$limit" \
    'BEGIN { r = ns / plain; printf "%.2fx %s", r, (limit == "-" ? "" : r <= limit ? "ok" : "OVER " limit "x") }')
  case $verdict in *OVER*) status=1 ;; esac
  printf '%-44s %8.3f s  %s\n' "$label" "$(awk -v ns="$ns" 'BEGIN { print ns / 1e9 }')" "$verdict"
}
printf '%-44s %8.3f s\n' "plain, $count names" "$(awk -v ns="$plain" 'BEGIN { print ns / 1e9 }')"
compare "--unique" 3 --unique
compare "--min-length 2 --max-length 24 (all pass)" 1.2 --min-length 2 --max-length 24
compare "--min-length 4 --max-length 9" - --min-length 4 --max-length 9
# The unfiltered names it takes to print $count names of 4 to 9 letters.
made=$("$cli" --seed 1 --lang en --count "$((count * 3))" |
  awk -v want="$count" 'length($0) >= 4 && length($0) <= 9 && ++passed == want { print NR; exit }')
base_ns=$(n=$made best_ns)
compare "  against a plain run of the $made names made" 1.2 --min-length 4 --max-length 9
base_ns=""
compare "--exclude (1,000 lines)" 1.2 --exclude "$work/words.txt"

base=$(peak_kib)
unique=$(peak_kib --unique)
awk -v base="$base" -v unique="$unique" -v n="$count" 'BEGIN {
  b = (unique - base) * 1024 / n
  printf "--unique memory: peak %d KiB vs %d KiB plain: %.1f bytes a name %s\n", unique, base, b,
    (b <= 64 ? "ok" : "OVER 64")
  exit b > 64
}' || status=1
exit "$status"
