# shellcheck shell=sh
# Sourced by the checks of the Windows zip: unpacks $zip into a folder removed on exit,
# enters the zip's own folder, and gives `fail`, which reports and sets $status.
# shellcheck disable=SC2034,SC2154  # $zip comes from, $status goes to, the script sourcing it
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
cd "$work"/sorvane-*-windows-x86_64 || exit
status=0
fail() {
  printf '%s\n' "$*"
  status=1
}
