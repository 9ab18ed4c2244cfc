#!/bin/sh
# Runs the program in a desktop session set up as for someone using a screen reader, and
# checks what the screen reader finds and what the keyboard does (screen_reader.py): an X
# server (Xvfb) with a window manager when openbox is installed, a D-Bus session with the
# accessibility bus, and the bus told that a screen reader is running, as Orca tells it.
# Usage: tests/ui/screen_reader.sh PROGRAM VERSION [--tree]
#   --tree  also print the whole accessible tree of both windows.
# Exits 77 (skipped) when a tool is missing, naming its Debian package.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
program=$1
version=$2
shift 2

need() {  # command, Debian package
  command -v "$1" >/dev/null 2>&1 || { echo "SKIP: $1 not found (Debian package $2)"; exit 77; }
}
need Xvfb xvfb
need dbus-run-session dbus-daemon
need dbus-send dbus-bin
need xdotool xdotool
need xprop x11-utils
need /usr/libexec/at-spi-bus-launcher at-spi2-core
# Debian's own Python, where python3-pyatspi installs the bindings.
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
  { echo "SKIP: no pyatspi for /usr/bin/python3 (Debian package python3-pyatspi)"; exit 77; }

if [ -z "${SORVANE_SCREEN_READER_SESSION:-}" ]; then
  SORVANE_SCREEN_READER_SESSION=1 exec dbus-run-session -- "$0" "$program" "$version" "$@"
fi

work=$(mktemp -d)
started=""
# shellcheck disable=SC2317 # called by the EXIT trap
cleanup() {
  for pid in $started; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to 10 s for command "$@" to succeed.
wait_for() {
  tries=100
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || { echo "gave up waiting for: $*"; exit 1; }
    sleep 0.1
  done
}

# A free display of its own; Xvfb writes its number once it accepts connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
started="$started $!"
wait_for test -s "$work/display"
DISPLAY=:$(cat "$work/display")
export DISPLAY
if command -v openbox >/dev/null 2>&1; then
  openbox >"$work/openbox.log" 2>&1 &
  started="$started $!"
  # A window mapped while the window manager is still starting may never be managed.
  wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
fi

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
started="$started $!"
wait_for dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
  org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:ScreenReaderEnabled \
  variant:boolean:true >/dev/null

# Settings (the kept names) in the session's own folder, never the user's.
XDG_CONFIG_HOME="$work" QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
started="$started $!"

status=0
/usr/bin/python3 "$here/screen_reader.py" "$version" "$@" || status=$?
if [ "$status" -ne 0 ]; then
  for log in "$work"/*.log; do
    echo "--- $(basename "$log")"
    cat "$log"
  done
fi
exit "$status"
