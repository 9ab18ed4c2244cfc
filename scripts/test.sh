#!/bin/sh
# Installs what is missing, checks the sources' format and lint, then builds and runs every
# test: the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer (unit, GUI
# offscreen, window under Xvfb),
# the plain build of the core (no intrinsics, assembly or threads) with its names, weights
# and C API tests, the engine and library under ThreadSanitizer, the release build's
# command-line smoke test, its Debian packages through lintian, the library's exports, ABI
# and installed example, then the Python module, the WebAssembly package in Node and the web
# page in Chromium, the Windows build under Wine, and 20 s of each fuzzer.
set -eu
cd "$(dirname "$0")/.."

scripts/deps.sh

# The sources as .clang-format lays them out, .clang-tidy's checks and shellcheck.
scripts/lint.sh

# The factor test needs a locale whose decimal point is a comma; a fresh machine has none.
if ! locale -a | grep -qix 'ru_RU\.utf-\?8'; then
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  $sudo localedef -i ru_RU -c -f UTF-8 ru_RU.UTF-8
fi

scripts/build.sh debug
ctest --preset debug

scripts/build.sh plain
ctest --preset plain

# The engine and the library under ThreadSanitizer: saves and bulk runs from many threads.
scripts/build.sh tsan
ctest --preset tsan

scripts/build.sh release
ctest --preset release

# The Python module (built above, with the release build) and the web build compare their
# names with the release sorvane-cli.
scripts/test-python.sh
scripts/test-web.sh

# sorvane-cli.exe, sorvane.dll and the tests, cross-built with MinGW-w64 and run under Wine.
scripts/build.sh windows
ctest --preset windows

# A short run of every fuzzer over the parsers of outside input.
scripts/fuzz.sh 20
