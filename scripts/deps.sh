#!/bin/sh
# Installs every Debian 12 package that building, running and testing Sorvane needs.
# Safe to run again: apt-get skips what is already installed.
set -eu

packages="
  ca-certificates g++ cmake ninja-build pkg-config git
  clang libclang-rt-14-dev clang-format clang-tidy shellcheck
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  qt6-base-dev qt6-svg-dev libgl-dev
  xvfb xauth fonts-wine qt6-wayland time
  x11-utils xdotool openbox at-spi2-core python3-pyatspi dbus-daemon dbus-bin
  desktop-file-utils appstream dpkg-dev file lintian locales zsh fish
  abigail-tools
  g++-mingw-w64-x86-64-posix wine64 wine llvm zip nsis
  python3 python3-dev pybind11-dev python3-pytest mypy python3-numpy
  emscripten chromium fonts-dejavu-core librsvg2-bin python3-fonttools python3-brotli
"

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi

$sudo apt-get update
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $packages

# Node.js and npm run the web build's tests and tools; a machine that has them (from any
# source) keeps its own, since Debian's npm conflicts with some of them.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends nodejs npm
fi
