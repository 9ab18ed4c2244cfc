#!/bin/sh
# Configures and builds one CMake preset (default: release), or with `web` the WebAssembly
# engine, the npm package and the web page (web/build.sh). `windows` cross-builds
# sorvane-cli.exe, sorvane.dll and the tests with MinGW-w64 (GoogleTest built first from
# Debian's sources) and packs build/windows/sorvane-<version>-windows-x86_64.zip and its
# installer, both with the single-file page (built first where it is missing).
set -eu
cd "$(dirname "$0")/.."
if [ "${1:-}" = web ]; then exec web/build.sh; fi
preset=${1:-release}
if [ "$preset" = windows ]; then
  [ -f build/web/sorvane.html ] || web/build.sh
  gtest=build/windows-gtest
  if [ ! -f "$gtest/install/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$gtest/build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$PWD/packaging/windows/toolchain-mingw-w64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$PWD/$gtest/install"
    cmake --build "$gtest/build" -j "$(nproc)"
    cmake --install "$gtest/build"
  fi
fi
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
