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
exec "$wine" "$@"
