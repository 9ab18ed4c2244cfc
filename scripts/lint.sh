#!/bin/sh
# Checks what a reviewer would otherwise point out by hand: the C and C++ sources formatted
# by .clang-format, the checks of .clang-tidy over every folder of C++ (the engine, the
# library, the command line and the window), and shellcheck over every shell script.
# Assumes scripts/deps.sh has run.
# Usage: scripts/lint.sh [--changed] [format] [shell] [tidy]
#   format, shell, tidy  only those checks (all three when none is named)
#   --changed            only the files not yet committed (changed, added or new); for
#                        clang-tidy, the engine's sources among them and those beside a
#                        changed header
set -eu
cd "$(dirname "$0")/.."

changed=""
parts=""
for arg in "$@"; do
  case $arg in
    --changed) changed=yes ;;
    format | shell | tidy) parts="$parts $arg" ;;
    *) echo "usage: scripts/lint.sh [--changed] [format] [shell] [tidy]" >&2; exit 2 ;;
  esac
done
parts=${parts:-format shell tidy}

# The files to check, one a line, among those git knows that match the patterns.
files() {  # pattern...
  if [ -n "$changed" ]; then
    { git diff --name-only HEAD -- "$@"; git ls-files --others --exclude-standard -- "$@"; } |
      sort -u | while read -r file; do if [ -f "$file" ]; then echo "$file"; fi; done
  else
    git ls-files -- "$@"
  fi
}

for part in $parts; do
  case $part in
    format)
      files '*.c' '*.cpp' '*.h' '*.hpp' | xargs -r clang-format --dry-run --Werror
      ;;
    shell)
      if [ -n "$changed" ]; then
        files '*.sh' | xargs -r shellcheck
      else
        { files '*.sh'; echo .ci/run; } | xargs shellcheck
      fi
      ;;
    tidy)
      engine='(faults|names|weights|filters|style|capi|cli|platform|ui)/[^/]*'
      if [ -n "$changed" ]; then
        # A changed header is checked through the sources of its folder.
        mine=$(files '*.cpp' '*.hpp' '*.h' | grep -E "^$engine\$" || true)
        sources=$({
          echo "$mine" | grep '\.cpp$' || true
          echo "$mine" | grep -v '\.cpp$' | sed -n 's|/[^/]*$||p' | sort -u |
            while read -r folder; do git ls-files -- "$folder/*.cpp"; done
        } | sort -u)
        if [ -z "$sources" ]; then continue; fi
        regex="^(?!.*/build/).*/($(echo "$sources" | sed 's/\./\\./g' | paste -sd'|'))\$"
      else
        regex="^(?!.*/build/).*/$engine\\.cpp\$"
      fi
      # A build folder of its own, configured only, for the compile commands clang-tidy reads.
      tidy=build/tidy
      cmake -S . -B "$tidy" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
        -DSORVANE_BUILD_UI=ON -DSORVANE_BUILD_TESTS=OFF -DSORVANE_BUILD_BENCH=OFF >/dev/null
      # Sources generated into the build folder are left out: they are data, not code.
      run-clang-tidy -p "$tidy" -quiet -j "$(nproc)" "$regex" >"$tidy/clang-tidy.log" 2>&1 ||
        { grep -E 'error:|warning:' "$tidy/clang-tidy.log" >&2; exit 1; }
      ;;
  esac
done
