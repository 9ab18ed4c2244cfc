#!/bin/sh
# The installer as a user or an administrator runs it, silently under Wine: with /PATH it
# puts the command line, the DLL and the page in Program Files\Sorvane, "Sorvane" in the
# Start menu (a shortcut to the page), the folder on PATH and an entry in the list of
# installed programs, and the installed sorvane-cli.exe runs; its uninstaller then takes
# every one of them away again, PATH as it was before.
# Usage: check-installer.sh SETUP_EXE WINE_RUN
set -eu
setup=$1
run=$2
: "${WINEPREFIX:=${SORVANE_WINEPREFIX:-$PWD/wineprefix}}"
export WINEPREFIX

folder="$WINEPREFIX/drive_c/Program Files/Sorvane"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Sorvane.lnk"
environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sorvane'
status=0
fail() {
  printf '%s\n' "$*"
  status=1
}
system_path() {
  "$run" reg query "$environment" /v Path | tr -d '\r' | sed -n 's/.*REG_[A-Z_]*SZ *//p'
}

# The uninstaller copies itself away and returns at once; the files go soon after.
uninstall_and_wait() {
  "$run" "$folder/uninstall.exe" /S
  i=0
  while [ -e "$folder" ] && [ "$i" -lt 60 ]; do
    sleep 0.5
    i=$((i + 1))
  done
}

# What a run stopped half-way left in this build's prefix goes first.
[ ! -f "$folder/uninstall.exe" ] || uninstall_and_wait
path_before=$(system_path)
"$run" "$setup" /S /PATH
for file in sorvane-cli.exe sorvane.dll sorvane.html README-windows.txt LICENSE.txt \
  uninstall.exe; do
  [ -f "$folder/$file" ] || fail "not installed: $file"
done
if [ ! -f "$menu" ]; then
  fail "no Start menu entry: $menu"
# A shortcut holds its target's path, in UTF-16 where it is Unicode.
elif ! { strings -a "$menu"; strings -a -el "$menu"; } | grep -qi 'Sorvane\\sorvane\.html'; then
  fail "the Start menu entry does not open the page"
fi
case ";$(system_path);" in
  *";C:\\Program Files\\Sorvane;"*) ;;
  *) fail "not on PATH: $(system_path)" ;;
esac
"$run" reg query "$uninstall" /v UninstallString >/dev/null 2>&1 ||
  fail "no entry in the installed programs"
version=$("$run" "$folder/sorvane-cli.exe" --version | tr -d '\r')
case "$version" in
  "sorvane-cli "*) ;;
  *) fail "the installed sorvane-cli.exe --version printed: $version" ;;
esac
# Installed again, the folder stays on PATH once.
"$run" "$setup" /S /PATH
[ "$(system_path | tr ';' '\n' | grep -cxi 'C:\\Program Files\\Sorvane')" = 1 ] ||
  fail "on PATH more than once: $(system_path)"

uninstall_and_wait
[ ! -e "$folder" ] || fail "left after uninstalling: $(ls "$folder")"
[ ! -e "$menu" ] || fail "the Start menu entry is left after uninstalling"
[ "$(system_path)" = "$path_before" ] ||
  fail "PATH after uninstalling: $(system_path), before installing: $path_before"
if "$run" reg query "$uninstall" >/dev/null 2>&1; then
  fail "the entry in the installed programs is left after uninstalling"
fi
[ "$status" -ne 0 ] || echo "the installer installs, adds to PATH and uninstalls without a trace"
exit "$status"
