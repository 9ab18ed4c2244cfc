#!/bin/sh
# Names made with every CPU the machine offers and pinned to one CPU must be the same bytes,
# with filters (which refuse names the second thread has made) as without.
# Usage: same_names_any_cpus.sh path/to/sorvane-cli
set -eu
cli=$1
for filters in "" "--unique --min-length 4"; do
  for lang in en ru; do
    # shellcheck disable=SC2086
    all=$("$cli" --seed 7 --lang "$lang" --count 300000 $filters | md5sum)
    # shellcheck disable=SC2086
    one=$(taskset -c 0 "$cli" --seed 7 --lang "$lang" --count 300000 $filters | md5sum)
    if [ "$all" != "$one" ]; then
      echo "$lang $filters: different names on one CPU" >&2
      exit 1
    fi
  done
done
