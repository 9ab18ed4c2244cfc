#!/bin/sh
# The window started where it cannot be shown ends with status 1 and one line of the
# program's own, saying what is missing and that sorvane-cli needs no display: never Qt's
# abort (status 134, a core dump, "Reinstalling the application may fix this problem").
# Usage: no_display_test.sh path/to/sorvane
set -u
sorvane=$1
tail=" (sorvane-cli makes names without a display)"
failed=0

# expect MESSAGE-PATTERN ENV-AND-COMMAND...: runs the command under `env`, from a clean
# display environment, and compares its stderr with the pattern (a shell `case` pattern).
expect() {
  pattern=$1
  shift
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" 2>&1 >/dev/null)
  status=$?
  # shellcheck disable=SC2254 # the pattern is a glob on purpose
  case $status:$err in
    1:$pattern) echo "ok: $*" ;;
    *) echo "FAILED: $*: status $status, stderr:"; printf '%s\n' "$err"; failed=1 ;;
  esac
}

expect "sorvane: no display: neither DISPLAY nor WAYLAND_DISPLAY is set$tail" "$sorvane"
expect "sorvane: display \":97\": cannot be opened$tail" DISPLAY=:97 "$sorvane"
# The display given as an argument is the one Qt tries, and the one named.
expect "sorvane: -display \":98\": cannot be opened$tail" DISPLAY=:97 "$sorvane" -display :98
expect "sorvane: -display \":98\": cannot be opened$tail" DISPLAY=:97 "$sorvane" --display :98
expect "sorvane: -platform nosuch: no such platform (there are *xcb*)$tail" "$sorvane" -platform nosuch
expect "sorvane: QT_QPA_PLATFORM=nosuch: no such platform (there are *)$tail" QT_QPA_PLATFORM=nosuch "$sorvane"
expect "sorvane: no X display: DISPLAY is not set$tail" "$sorvane" -platform xcb
# A platform that starts without a screen (a framebuffer that is no framebuffer).
expect "sorvane: QT_QPA_PLATFORM=linuxfb:fb=/dev/null: the platform has no screen$tail" \
  QT_QPA_PLATFORM=linuxfb:fb=/dev/null "$sorvane"
expect "sorvane: -platform linuxfb:fb=/dev/null: the platform has no screen$tail" \
  "$sorvane" -platform linuxfb:fb=/dev/null
# Wayland's own library would add a line of its own here.
expect "sorvane: no Wayland display: XDG_RUNTIME_DIR is not set$tail" \
  -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=wayland "$sorvane"
exit $failed
