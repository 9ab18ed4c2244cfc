#!/bin/sh
# Installs what is missing, builds the release preset and starts Sorvane.
set -eu
cd "$(dirname "$0")/.."

scripts/deps.sh
scripts/build.sh release

# The window is not built yet; until it is, show a batch of names from the command line.
exec build/release/cli/sorvane-cli
