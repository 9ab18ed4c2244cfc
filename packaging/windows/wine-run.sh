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
# Debian's wineserver ends with the prefix's last program, and the next program then boots
# the prefix again (wineboot, services, the desktop): more than a second each time, where
# the program itself may take milliseconds. Kept for a minute after the last, the server
# boots the prefix once for a whole test run or series of timings. Where a server is
# already up this start is refused, which is as good.
wineserver -p60 2>/dev/null || true
wine=$(command -v wine64 || command -v wine)
exec "$wine" "$@"
