#!/bin/sh
# Unpacks the Windows zip and builds its example with MinGW-w64 as its README says, from
# the zip's header and import library alone; run under Wine beside the zip's sorvane.dll,
# the program must print what the zip's sorvane-cli.exe prints for the same seed and
# preset, also as a console shows them, and fail as it says on a bad preset.
# Usage: check-example.sh ZIP MINGW_CC WINE_RUN
set -eu
zip=$1
cc=$2
run=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
cd "$work"/sorvane-*-windows-x86_64

# A warning in the example is a fault of the example or of the header.
"$cc" -std=c99 -Wall -Wextra -pedantic -Werror -Iinclude examples/names.c lib/libsorvane.dll.a \
  -o names.exe

status=0
for args in "2" "2 names" "4294967295 hiss"; do
  # shellcheck disable=SC2086
  set -- $args
  expected=$("$run" sorvane-cli.exe --seed "$1" ${2:+--preset "$2"})
  # shellcheck disable=SC2086
  "$run" names.exe $args >out.txt || { echo "names.exe $args failed"; status=1; continue; }
  # Both write the names' bytes with LF alone.
  actual=$(cat out.txt)
  if [ "$actual" != "$expected" ]; then
    echo "names.exe $args printed:"
    echo "$actual"
    echo "where sorvane-cli.exe --seed $1 ${2:+--preset $2} prints:"
    echo "$expected"
    status=1
  fi
done
if message=$("$run" names.exe 2 nosuch 2>&1); then
  echo "names.exe 2 nosuch succeeded"
  status=1
elif [ "$(printf '%s' "$message" | tr -d '\r')" != "names: nosuch: No such preset: equal, names, hiss, lala or zero" ]; then
  echo "names.exe 2 nosuch said: $message"
  status=1
fi
# In a console (Wine's, drawn on the terminal script(1) gives it), the Cyrillic names read as
# letters: the example sets the console to UTF-8.
expected=$("$run" sorvane-cli.exe --seed 2)
shown=$(script -qec "$run names.exe 2" /dev/null |
  sed -e 's/\x1b\[K//g' -e 's/\x1b\[1C/ /g' -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d '\r')
if [ "$shown" != "$expected" ]; then
  echo "names.exe 2 in a console shows:"
  echo "$shown"
  echo "where sorvane-cli.exe --seed 2 prints:"
  echo "$expected"
  status=1
fi
[ "$status" -ne 0 ] || echo "the zip's example, built with MinGW-w64, prints sorvane-cli.exe's names, in a console too"
exit "$status"
