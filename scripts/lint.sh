#!/bin/sh
# Checks what a reviewer would otherwise point out by hand: the C and C++ sources formatted
# by .clang-format, the checks of .clang-tidy over every folder of C++ (the engine, the
# library, the command line and the window), and shellcheck over every shell script. Assumes
# scripts/deps.sh has run.
set -eu
cd "$(dirname "$0")/.."

git ls-files '*.c' '*.cpp' '*.h' '*.hpp' | xargs clang-format --dry-run --Werror

git ls-files -z '*.sh' | xargs -0 shellcheck .ci/run

# A build folder of its own, configured only, for the compile commands clang-tidy reads.
tidy=build/tidy
cmake -S . -B "$tidy" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DSORVANE_BUILD_UI=ON -DSORVANE_BUILD_TESTS=OFF -DSORVANE_BUILD_BENCH=OFF >/dev/null
# Sources generated into the build folder are left out: they are data, not code.
run-clang-tidy -p "$tidy" -quiet -j "$(nproc)" \
  '^(?!.*/build/).*/(faults|names|weights|filters|style|capi|cli|platform|ui)/[^/]*\.cpp$' \
  >"$tidy/clang-tidy.log" 2>&1 || { grep -E 'error:|warning:' "$tidy/clang-tidy.log" >&2; exit 1; }
