#!/bin/sh
# Names made with every CPU the machine offers and pinned to one CPU must be the same bytes.
# Usage: same_names_any_cpus.sh path/to/sorvane-cli
set -eu
cli=$1
for lang in en ru; do
  all=$("$cli" --seed 7 --lang "$lang" --count 300000 | md5sum)
  one=$(taskset -c 0 "$cli" --seed 7 --lang "$lang" --count 300000 | md5sum)
  if [ "$all" != "$one" ]; then
    echo "$lang: different names on one CPU" >&2
    exit 1
  fi
done
