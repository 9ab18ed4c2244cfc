#!/bin/sh
# Configures and builds one CMake preset (default: release), or with `web` the WebAssembly
# engine, the npm package and the web page (web/build.sh). `windows` cross-builds
# sorvane-cli.exe, sorvane.dll and the tests with MinGW-w64 (GoogleTest built first from
# Debian's sources) and packs build/windows/sorvane-<version>-windows-x86_64.zip and its
# installer, both with the single-file page (built first where it is missing).
# Usage: scripts/build.sh [preset] [--tests]
#   --tests  everything but the test programs, and of those only the ones the preset's
#            CTest run starts (scripts/test-targets.py)
# Where ccache is installed, compiles go through it.
set -eu
cd "$(dirname "$0")/.."
if [ "${1:-}" = web ]; then exec web/build.sh; fi
preset=${1:-release}
build=build/$preset

launcher=""
if command -v ccache >/dev/null 2>&1; then
  launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi

if [ "$preset" = windows ]; then
  [ -f build/web/sorvane.html ] || web/build.sh
  gtest=build/windows-gtest
  if [ ! -f "$gtest/install/lib/cmake/GTest/GTestConfig.cmake" ]; then
    # shellcheck disable=SC2086
    cmake -S /usr/src/googletest -B "$gtest/build" -G Ninja $launcher \
      -DCMAKE_TOOLCHAIN_FILE="$PWD/packaging/windows/toolchain-mingw-w64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$PWD/$gtest/install"
    cmake --build "$gtest/build" -j "$(nproc)"
    cmake --install "$gtest/build"
  fi
fi
# shellcheck disable=SC2086
cmake --preset "$preset" $launcher
if [ "${2:-}" = --tests ]; then
  targets=$(/usr/bin/python3 scripts/test-targets.py "$preset" "$build")
  # shellcheck disable=SC2086 # one target a line, none with spaces
  cmake --build "$build" -j "$(nproc)" --target $targets
else
  cmake --build --preset "$preset" -j "$(nproc)"
fi
