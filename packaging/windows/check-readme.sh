#!/bin/sh
# Every command that README-windows.txt gives for the command line, run as written in
# Wine's cmd from the zip's folder: each must succeed, and what the README says they make
# must be there (a million names, the Cyrillic file saved and loaded back).
# Usage: check-readme.sh ZIP WINE_RUN
set -eu
zip=$1
run=$2

# Wine reads the command line in the terminal's character set, as a user's UTF-8 one.
export LC_ALL=C.UTF-8
# shellcheck source=packaging/windows/unzip-here.sh
. "$(dirname "$0")/unzip-here.sh"

tr -d '\r' <README-windows.txt | sed -n 's/^  \(\.\\sorvane-cli .*\)$/\1/p' >commands.txt
[ "$(wc -l <commands.txt)" -ge 4 ] || fail "README-windows.txt gives too few commands"
while IFS= read -r command; do
  # Split into words as cmd splits them (quotes hold blanks), so that Wine, which quotes a
  # word with blanks, hands cmd the command line as written; > stays cmd's to redirect.
  words=$(printf '%s' "$command" | sed 's/\\/\\\\/g; s/>/\\>/g')
  eval "set -- $words"
  "$run" cmd /c "$@" >out.txt 2>err.txt </dev/null ||
    fail "cmd /c $command: failed: $(tr -d '\r' <err.txt)"
done <commands.txt
[ "$(wc -l <names.txt)" -eq 1000000 ] || fail "names.txt holds $(wc -l <names.txt) lines"
[ -f "мои веса.svs" ] || fail "no мои веса.svs: $(ls)"
[ "$status" -ne 0 ] || echo "every command of README-windows.txt runs in cmd ($(wc -l <commands.txt) of them)"
exit "$status"
