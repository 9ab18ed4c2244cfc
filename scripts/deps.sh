#!/bin/sh
# Installs every Debian 12 package that building, running and testing Sorvane needs.
# Safe to run again: apt-get skips what is already installed.
set -eu

packages="
  ca-certificates g++ cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  qt6-base-dev qt6-svg-dev libgl-dev
  xvfb xauth fonts-wine qt6-wayland time
  x11-utils xdotool openbox at-spi2-core python3-pyatspi dbus-daemon dbus-bin
  desktop-file-utils appstream dpkg-dev file lintian locales zsh fish
"

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi

$sudo apt-get update
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $packages
