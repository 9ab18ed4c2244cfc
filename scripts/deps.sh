#!/bin/sh
# Installs the Debian 12 packages Sorvane needs, from one package list update.
# Usage: scripts/deps.sh [run|test]
#   run   what building and starting the window and sorvane-cli needs (scripts/run.sh)
#   test  that and everything the test suite builds and runs (the default)
# Safe to run again: what is already installed is neither fetched nor updated.
set -eu

# The compiler, CMake, Ninja, Qt and CLI11, and what they pull in.
run_packages="
  ca-certificates g++ cmake ninja-build pkg-config
  libcli11-dev qt6-base-dev qt6-svg-dev libgl-dev qt6-wayland
"
test_packages="
  git ccache
  clang libclang-rt-14-dev clang-format clang-tidy shellcheck
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-wine time
  x11-utils xdotool openbox at-spi2-core python3-pyatspi dbus-daemon dbus-bin
  desktop-file-utils appstream dpkg-dev file lintian locales zsh fish
  abigail-tools
  g++-mingw-w64-x86-64-posix wine64 wine llvm zip nsis
  python3 python3-dev pybind11-dev python3-pytest mypy python3-numpy
  emscripten chromium fonts-dejavu-core librsvg2-bin python3-fonttools python3-brotli
"

case ${1:-test} in
  run) packages=$run_packages ;;
  test) packages="$run_packages $test_packages" ;;
  *) echo "usage: scripts/deps.sh [run|test]" >&2; exit 2 ;;
esac
# Node.js and npm run the web build's tests and tools; a machine that has them (from any
# source) keeps its own, since Debian's npm conflicts with some of them.
if [ "${1:-test}" = test ] &&
  { ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; }; then
  packages="$packages nodejs npm"
fi

# Only what is missing, so that a machine with everything asks no mirror at all.
# shellcheck disable=SC2086
installed=$(dpkg-query -W -f '${db:Status-Status} ${Package}\n' $packages 2>/dev/null |
  sed -n 's/^installed //p' || true)
missing=""
for package in $packages; do
  if ! echo "$installed" | grep -qx "$package"; then missing="$missing $package"; fi
done
if [ -z "$missing" ]; then exit 0; fi

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
