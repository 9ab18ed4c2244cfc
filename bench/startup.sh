#!/bin/sh
# Start-up of Sorvane's windows to the first painted main window, against a bare Qt 6 window
# of the same size: median wall time and median peak memory (RSS) over many runs, taken in
# turns under one Xvfb server, and their ratios. The same bare window with one line of text
# is shown as well: the share of the difference that any window with text pays; and the same
# bare window showing just the main window's text in its fonts, which is as fast as the main
# window could start without drawing its text differently.
# Usage: bench/startup.sh [build dir, default build/release] [runs, default 40]
set -eu
build=${1:-build/release}
runs=${2:-40}
sorvane=$build/bench/bench_startup_sorvane
bare=$build/bench/bench_startup_bare
text=$build/bench/bench_startup_text
for program in "$sorvane" "$bare" "$text"; do
  [ -x "$program" ] || { echo "no $program: build the release preset first" >&2; exit 2; }
done

# One server for every run, so both programs meet the same display.
if [ -z "${SORVANE_BENCH_XVFB:-}" ]; then
  SORVANE_BENCH_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build" "$runs"
fi
export QT_QPA_PLATFORM=xcb

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Appends "microseconds kilobytes" of one run of program $1 (argument $3) to $2.
measure() {
  start=$(date +%s%N)
  /usr/bin/time -f %M -o "$work/rss" "$1" ${3:+"$3"} 2>/dev/null
  end=$(date +%s%N)
  echo "$(((end - start) / 1000)) $(cat "$work/rss")" >>"$2"
}

measure "$bare" /dev/null text  # warm the caches once for all
measure "$sorvane" /dev/null
measure "$text" /dev/null
i=0
while [ "$i" -lt "$runs" ]; do
  measure "$bare" "$work/bare"
  measure "$bare" "$work/text" text
  measure "$text" "$work/floor"
  measure "$sorvane" "$work/sorvane"
  i=$((i + 1))
done

median() {  # column of file
  cut -d' ' -f"$1" "$2" | sort -n | awk '{ v[NR] = $1 } END {
    print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
report() {  # label, file
  awk -v label="$1" -v us="$(median 1 "$2")" -v kb="$(median 2 "$2")" \
    -v bus="$(median 1 "$work/bare")" -v bkb="$(median 2 "$work/bare")" 'BEGIN {
    printf "  %-20s %7.1f ms %5.2f x   %6d KB %5.2f x\n", label, us / 1000, us / bus, kb, kb / bkb }'
}
echo "start-up to the first paint, median of $runs runs each under Xvfb; ratios to the bare window"
echo "                         time               peak RSS"
report "bare Qt window" "$work/bare"
report "bare window + text" "$work/text"
report "the window's text" "$work/floor"
report "Sorvane" "$work/sorvane"
