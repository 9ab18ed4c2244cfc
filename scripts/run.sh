#!/bin/sh
# Installs what is missing, builds the release preset and starts Sorvane. A machine with no
# display gets one batch of names from sorvane-cli instead of the window.
set -eu
cd "$(dirname "$0")/.."

scripts/deps.sh
scripts/build.sh release

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so no window:" \
    "one batch of names from sorvane-cli instead." >&2
  exec build/release/cli/sorvane-cli
fi
exec build/release/ui/sorvane
