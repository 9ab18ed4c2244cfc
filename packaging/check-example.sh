#!/bin/sh
# Installs the library's packages (components library and dev) of a build into a scratch
# prefix, copies the example out of the source tree and builds it there as a user would:
# with its Makefile through pkg-config, with its CMakeLists.txt through find_package, and
# statically through pkg-config --static. Each program must print sorvane-cli's batch for
# the same seed and preset, and fail as the program says on a bad preset.
# Exit status 77: make or pkg-config is missing.
# Usage: check-example.sh BUILD_DIR EXAMPLES_DIR SORVANE_CLI
set -eu
build=$1
examples=$2
cli=$3

for tool in make pkg-config cc; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool not found (Debian packages make, pkg-config and gcc)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
for component in library dev; do
  cmake --install "$build" --prefix "$prefix" --component "$component" >/dev/null
done
cp -R "$examples" "$work/src"

# Nothing else but the installed files: no path back into the source or build tree.
pc=$(find "$prefix" -name sorvane.pc)
libdir=$(dirname "$(dirname "$pc")")
export PKG_CONFIG_PATH="$libdir/pkgconfig"
unset PKG_CONFIG_LIBDIR CPATH LIBRARY_PATH C_INCLUDE_PATH

# A warning in the example is a fault of the example or of the header.
make -s -C "$work/src" CFLAGS="-O2 -Werror" >"$work/make.log" 2>&1 || { cat "$work/make.log"; exit 1; }
mv "$work/src/names" "$work/names-pkg-config"

cmake -S "$work/src" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS=-Werror >"$work/cmake.log" 2>&1 || { cat "$work/cmake.log"; exit 1; }
cmake --build "$work/cmake" >>"$work/cmake.log" 2>&1 || { cat "$work/cmake.log"; exit 1; }
cp "$work/cmake/names" "$work/names-cmake"

# The static library as sorvane(3) says to link it, through pkg-config and through CMake;
# the shared one stays out.
# shellcheck disable=SC2046
cc -std=c99 -Wall -Wextra -pedantic -Werror -o "$work/names-static" "$work/src/names.c" \
  $(pkg-config --cflags --libs sorvane-static)
if ! cmake -S "$work/src" -B "$work/cmake-static" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS=-Werror -DSORVANE_EXAMPLE_STATIC=ON >"$work/cmake.log" 2>&1 ||
  ! cmake --build "$work/cmake-static" >>"$work/cmake.log" 2>&1; then
  cat "$work/cmake.log"
  exit 1
fi
cp "$work/cmake-static/names" "$work/names-cmake-static"

status=0
for program in names-static names-cmake-static; do
  if readelf -d "$work/$program" | grep -q 'libsorvane'; then
    echo "$program needs libsorvane.so"
    status=1
  fi
done

export LD_LIBRARY_PATH="$libdir"
for program in names-pkg-config names-cmake names-static names-cmake-static; do
  for args in "2" "2 names" "4294967295 hiss"; do
    # shellcheck disable=SC2086
    set -- $args
    expected=$("$cli" --seed "$1" ${2:+--preset "$2"})
    # shellcheck disable=SC2086
    actual=$("$work/$program" $args) || { echo "$program $args failed"; status=1; continue; }
    if [ "$actual" != "$expected" ]; then
      echo "$program $args printed:"
      echo "$actual"
      echo "where sorvane-cli --seed $1 ${2:+--preset $2} prints:"
      echo "$expected"
      status=1
    fi
  done
  # The program's own message for an unknown preset, and a failing exit status.
  if message=$("$work/$program" 2 nosuch 2>&1); then
    echo "$program 2 nosuch succeeded"
    status=1
  elif [ "$message" != "names: nosuch: No such preset: equal, names, hiss, lala or zero" ]; then
    echo "$program 2 nosuch said: $message"
    status=1
  fi
done
[ "$status" -ne 0 ] || echo "the example, built four ways against the installed library, prints sorvane-cli's names"
exit "$status"
