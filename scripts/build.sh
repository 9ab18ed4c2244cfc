#!/bin/sh
# Configures and builds one CMake preset (default: release), or with `web` the WebAssembly
# engine, the npm package and the web page (web/build.sh).
set -eu
cd "$(dirname "$0")/.."
if [ "${1:-}" = web ]; then exec web/build.sh; fi
preset=${1:-release}
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
