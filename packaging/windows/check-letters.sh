#!/bin/sh
# sorvane-cli.exe under Wine saves and loads weights by a Cyrillic file name given on its
# command line: the file is there under those letters as Linux lists it, loads back as the
# weights saved, and is saved over by the same name.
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
# Saved, then loaded into zero weights, the preset's weights make the preset's names.
saved_as() {
  expected=$("$run" "$cli" --preset "$1" --seed 1)
  actual=$("$run" "$cli" --preset zero --load "$name" --seed 1)
  if [ "$actual" != "$expected" ]; then
    echo "--load \"$name\" ($2) printed:"
    echo "$actual"
    echo "where --preset $1 prints:"
    echo "$expected"
    exit 1
  fi
}
saved_as names "a new file"
# Saved again by the same bare name, over the file (ReplaceFileW, which needs a full path).
"$run" "$cli" --preset hiss --save "$name" --seed 1 >/dev/null
saved_as hiss "saved over"
# In a console, as a user reads it: Wine draws its console on the terminal that script(1)
# gives it, so that terminal's text, less its cursor movements, is what the console shows.
# A message reaches the console whole, so the file's Cyrillic letters read as letters.
shown=$(script -qec "$run $cli --seed 1 --load 'Нет такого.svs'" /dev/null |
  sed -e 's/\x1b\[K//g' -e 's/\x1b\[1C/ /g' -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d '\r')
if [ "$shown" != "sorvane-cli: 'Нет такого.svs': File not found" ]; then
  echo "a console shows the message of a missing Cyrillic file as:"
  echo "$shown"
  exit 1
fi
echo "sorvane-cli.exe saves, saves over and loads \"$name\", and a console shows its message"
