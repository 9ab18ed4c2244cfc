#!/bin/sh
# The zip's files as a Windows user meets them: every text file with CR LF line ends (as
# Notepad shows them), the single-file page beside the program, and sorvane-cli.exe and
# sorvane.dll without debug information and with a version resource of the project's
# version.
# Usage: check-zip.sh ZIP VERSION
set -eu
zip=$1
version=$2

# shellcheck source=packaging/windows/unzip-here.sh
. "$(dirname "$0")/unzip-here.sh"

for text in README-windows.txt LICENSE.txt include/sorvane/sorvane.h examples/names.c; do
  # awk splits at LF, so a line that ended in CR LF still ends in CR.
  awk '!/\r$/ { bad = 1 } END { exit bad }' "$text" || fail "$text: a line ends without CR"
done
grep -q '<html' sorvane.html || fail "no page in the zip"
for binary in sorvane-cli.exe sorvane.dll; do
  if x86_64-w64-mingw32-objdump -h "$binary" | grep -q '\.debug_'; then
    fail "$binary: carries debug information"
  fi
  # Version resources are UTF-16.
  strings -a -el "$binary" >strings.txt
  if ! grep -qx FileVersion strings.txt || ! grep -qx "$version" strings.txt; then
    fail "$binary: no version resource of $version"
  fi
done
[ "$status" -ne 0 ] || echo "the zip's text has CR LF; sorvane-cli.exe and sorvane.dll are stripped and carry $version"
exit "$status"
