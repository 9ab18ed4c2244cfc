#!/bin/sh
# Speed of the sample-name counter on a cached file of Latin and one of Cyrillic names
# (UTF-8, default 256 MB each), against cat of the same file, interleaved: the median of
# several runs as MB/s and as a multiple of cat's time.
# Usage: bench/sample_speed.sh [path/to/sorvane-cli] [megabytes] [runs]
set -eu
cli=${1:-build/release/cli/sorvane-cli}
megabytes=${2:-256}
runs=${3:-7}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Whole lines, so that each file stays valid UTF-8.
make_file() {
  line_bytes=$(($(printf '%s\n' "$2" | wc -c)))
  yes "$2" | head -n $((megabytes * 1024 * 1024 / line_bytes)) >"$work/$1"
}
make_file latin "Bella Charlie Luna Lucy Max Bailey Cooper Daisy Sadie Molly Buster Rocky"
make_file cyrillic "Барбос Бобик Рекс Шарик Жучка Мурка Ёлка Щука Тузик Дружок Пират Лайка"

ns() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for script in latin:en cyrillic:ru; do
  file=${script%%:*}
  lang=${script##*:}
  cat "$work/$file" >/dev/null  # into the page cache
  : >"$work/count"
  : >"$work/cat"
  i=0
  while [ "$i" -lt "$runs" ]; do
    a=$(ns); "$cli" --seed 1 --samples-"$lang" "$work/$file" --lang "$lang" --count 0
    b=$(ns); cat "$work/$file" >/dev/null
    c=$(ns)
    echo $((b - a)) >>"$work/count"
    echo $((c - b)) >>"$work/cat"
    i=$((i + 1))
  done
  count=$(median <"$work/count")
  plain=$(median <"$work/cat")
  bytes=$(wc -c <"$work/$file")
  awk -v f="$file" -v b="$bytes" -v t="$count" -v c="$plain" -v r="$runs" 'BEGIN {
    printf "%-8s %d MB: %.0f MB/s, %.1f times cat (medians of %d)\n", f, b / 1e6, b / (t / 1e3), t / c, r
  }'
done
