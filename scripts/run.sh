#!/bin/sh
# Installs what the window and sorvane-cli need, builds those two programs in the release
# preset and starts Sorvane. A machine with no display gets one batch of names from
# sorvane-cli instead of the window. The tests, benchmarks and bindings, and the packages
# they need, come with scripts/test.sh.
set -eu
cd "$(dirname "$0")/.."

scripts/deps.sh run
# A release folder the test suite has configured already is only built from; a new one is
# configured without the tests, benchmarks and Python module, whose packages are not here.
if [ ! -f build/release/build.ninja ]; then
  cmake --preset release -DSORVANE_BUILD_TESTS=OFF -DSORVANE_BUILD_BENCH=OFF \
    -DSORVANE_BUILD_PYTHON=OFF
fi
cmake --build build/release --target sorvane sorvane-cli -j "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so no window:" \
    "one batch of names from sorvane-cli instead." >&2
  exec build/release/cli/sorvane-cli
fi
exec build/release/ui/sorvane
