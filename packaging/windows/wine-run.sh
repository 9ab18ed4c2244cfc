#!/bin/sh
# Runs a Windows program under Wine in the build's own headless prefix, quietly, with the
# program's exit status. WINEPREFIX comes from the caller or is the one beside this build.
set -eu
: "${WINEPREFIX:=${SORVANE_WINEPREFIX:-$PWD/wineprefix}}"
export WINEPREFIX
export WINEDEBUG=-all
# Neither .NET nor the HTML engine is needed, so Wine never offers to install them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# No window ever: a display Wine could use is hidden from it.
unset DISPLAY WAYLAND_DISPLAY
wine=$(command -v wine64 || command -v wine)
# Debian's wineserver ends with the prefix's last program, and the next program then boots
# the prefix again (wineboot, services, the desktop): more than a second each time, where
# the program itself may take milliseconds. Kept for a minute after the last, the server
# boots the prefix once for a whole test run or series of timings. The boot is done by a
# program of its own, with nothing to print to, since the services it starts keep the
# first program's error output open as long as they run: a caller reading that output to
# its end would wait the whole minute. The lock makes parallel callers wait for that boot.
mkdir -p "$WINEPREFIX"
{
  flock 9
  if wineserver -p60 </dev/null >/dev/null 2>&1 9>&-; then
    "$wine" cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
  fi
} 9>>"$WINEPREFIX/.boot.lock"
exec "$wine" "$@"
