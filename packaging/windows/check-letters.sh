#!/bin/sh
# sorvane-cli.exe under Wine saves and loads weights by a Cyrillic file name given on its
# command line: the file is there under those letters as Linux lists it, and loads back as
# the weights saved.
# Usage: check-letters.sh SORVANE_CLI_EXE WINE_RUN
set -eu
cli=$1
run=$2

# Wine reads the arguments in the terminal's character set, as a user's UTF-8 one.
export LC_ALL=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
name="Имена ёж.svs"
"$run" "$cli" --preset names --save "$name" --seed 1 >/dev/null
listed=$(ls)
if [ "$listed" != "$name" ]; then
  echo "sorvane-cli.exe --save \"$name\" left: $listed"
  exit 1
fi
expected=$("$run" "$cli" --preset names --seed 1)
actual=$("$run" "$cli" --preset zero --load "$name" --seed 1)
if [ "$actual" != "$expected" ]; then
  echo "--load \"$name\" printed:"
  echo "$actual"
  echo "where --preset names prints:"
  echo "$expected"
  exit 1
fi
echo "sorvane-cli.exe saves and loads \"$name\""
