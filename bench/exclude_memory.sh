#!/bin/sh
# What exclusion lists cost sorvane-cli in memory: the peak resident size of a short run with
# each list, against the same run without one. A line that can never be part of a name (longer
# than any name, or with a character no name has) must cost nothing; the lines kept, a few
# times their size. Limits: 10 MB of distinct words in at most 64 MiB in all; a 200 MB line
# in at most 8 MiB more than the plain run. The script fails when one is passed.
# Usage: bench/exclude_memory.sh [path/to/sorvane-cli]
set -eu
cli=${1:-build/release/cli/sorvane-cli}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mib=$((1024 * 1024))
# Distinct words as a writer's list might hold them: names of other seeds, each once.
"$cli" --seed 7 --lang en --count 1500000 --unique | head -c $((10 * mib)) >"$work/en-words.txt"
"$cli" --seed 7 --lang ru --count 1500000 --unique | head -c $((10 * mib)) >"$work/ru-words.txt"
# One line of 200 MB that no name can hold, and the same length of lines too long for a name.
head -c $((200 * mib)) /dev/zero | tr '\0' 'a' >"$work/long-line.txt"
echo >>"$work/long-line.txt"
head -c $((200 * mib)) /dev/zero | tr '\0' 'a' | fold -w 100 >"$work/long-lines.txt"

peak_kib() {
  /usr/bin/time -f %M "$cli" --seed 1 --lang en --count 1000 "$@" 2>&1 >/dev/null | tail -1
}

status=0
plain=$(peak_kib)
printf '%-36s %8s %s\n' "list" "peak" "limit"
printf '%-36s %5d KiB\n' "none" "$plain"
# check LABEL LIMIT-KIB FILE
check() {
  kib=$(peak_kib --exclude "$2")
  verdict=ok
  if [ "$kib" -gt "$3" ]; then verdict="OVER"; status=1; fi
  printf '%-36s %5d KiB %5d KiB %s\n' "$1" "$kib" "$3" "$verdict"
}
check "10 MB of distinct English words" "$work/en-words.txt" $((64 * 1024))
check "10 MB of distinct Russian words" "$work/ru-words.txt" $((64 * 1024))
check "one line of 200 MB" "$work/long-line.txt" $((plain + 8 * 1024))
check "200 MB of lines of 100 letters" "$work/long-lines.txt" $((plain + 8 * 1024))
exit $status
