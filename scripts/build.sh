#!/bin/sh
# Configures and builds one CMake preset (default: release).
set -eu
cd "$(dirname "$0")/.."
preset=${1:-release}
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
