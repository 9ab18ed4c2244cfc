#!/bin/sh
# What the filters cost sorvane-cli: wall time of 10^6 English names to /dev/null (best of
# several runs) with each filter against the plain run, and the memory --unique takes per
# remembered name (its peak resident size less the plain run's, over the names printed).
# Limits: --unique 3x the time and 64 bytes a name; length limits and a 1,000-line exclusion
# list 1.2x. The script fails when one is passed. Limits that refuse many names make the run
# make that many more names, each in full, to keep the stream as it is; so for them the plain
# run that makes as many names is shown as well, and the limit applies to that ratio.
# --starts-with, --ends-with, --gender and --clean: 1.5x per name made, pinned (CPU=N picks
# the core, 0 by default).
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

# The filters of a name's ends, its gender and its words, per name made: each run against a
# plain run that makes as many names (the printed names are the plain stream less those that
# fail, so the names made are found by walking the plain stream), both pinned to one core,
# taking turns so that a busy moment of the machine falls on both. Limit 1.5x.
# Times are the CPU time the run took (user and system), which other work on a shared
# machine disturbs far less than the wall time.
cpu_ns() {
  taskset -c "${CPU:-0}" /usr/bin/python3 -c 'import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)
r = resource.getrusage(resource.RUSAGE_CHILDREN)
print(int((r.ru_utime + r.ru_stime) * 1e9))' "$cli" "$@"
}
ends() {
  lang=$1
  limit=$2
  printed=$3
  shift 3
  "$cli" --seed 1 --lang "$lang" --count "$printed" "$@" >"$work/passed.txt"
  made=$("$cli" --seed 1 --lang "$lang" --count "$((printed * 80))" |
    awk -v file="$work/passed.txt" 'BEGIN { while ((getline line < file) > 0) want[++n] = line }
      $0 == want[i + 1] && ++i == n { print NR; exit }')
  best_plain="" best_filtered=""
  i=0
  while [ "$i" -lt "$runs" ]; do
    for which in plain filtered; do
      if [ "$which" = plain ]; then
        ns=$(cpu_ns --seed 1 --lang "$lang" --count "$made")
      else
        ns=$(cpu_ns --seed 1 --lang "$lang" --count "$printed" "$@")
      fi
      eval "best=\$best_$which"
      if [ -z "$best" ] || [ "$ns" -lt "$best" ]; then eval "best_$which=$ns"; fi
    done
    i=$((i + 1))
  done
  verdict=$(awk -v f="$best_filtered" -v p="$best_plain" -v limit="$limit" \
    'BEGIN { r = f / p; printf "%.2fx %s", r, (r <= limit ? "ok" : "OVER " limit "x") }')
  case $verdict in *OVER*) status=1 ;; esac
  printf '%-44s %8.3f s  %s (%s names made, plain %.3f s)\n' "--lang $lang $*" \
    "$(awk -v ns="$best_filtered" 'BEGIN { print ns / 1e9 }')" "$verdict" "$made" \
    "$(awk -v ns="$best_plain" 'BEGIN { print ns / 1e9 }')"
}
echo "per name made, pinned to CPU ${CPU:-0}:"
ends en 1.5 "$count" --clean
ends ru 1.5 "$count" --clean
ends en 1.5 "$((count / 20))" --starts-with K
ends ru 1.5 "$((count / 20))" --starts-with К --starts-with Ма
ends en 1.5 "$((count / 10))" --ends-with n --ends-with son
ends ru 1.5 "$((count / 3))" --gender female
ends en 1.5 "$((count / 2))" --gender male

base=$(peak_kib)
unique=$(peak_kib --unique)
awk -v base="$base" -v unique="$unique" -v n="$count" 'BEGIN {
  b = (unique - base) * 1024 / n
  printf "--unique memory: peak %d KiB vs %d KiB plain: %.1f bytes a name %s\n", unique, base, b,
    (b <= 64 ? "ok" : "OVER 64")
  exit b > 64
}' || status=1
exit "$status"
