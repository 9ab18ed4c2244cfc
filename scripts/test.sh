#!/bin/sh
# Installs what is missing, then builds and runs every test: the whole suite under
# AddressSanitizer and UndefinedBehaviorSanitizer (unit, GUI offscreen, window under Xvfb),
# then the release build's command-line smoke test and its Debian package through lintian,
# then 20 s of each fuzzer.
set -eu
cd "$(dirname "$0")/.."

scripts/deps.sh

scripts/build.sh debug
ctest --preset debug

scripts/build.sh release
ctest --preset release -R '^(cli\.(smoke|version)|packaging\.deb)$'

# A short run of every fuzzer over the parsers of outside input.
scripts/fuzz.sh 20
