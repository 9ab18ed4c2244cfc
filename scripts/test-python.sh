#!/bin/sh
# Builds the Python module against Debian's interpreter in build/release, checks its stubs
# with mypy --strict, and runs its tests, which compare it with build/release's sorvane-cli.
# Assumes scripts/deps.sh has run and build/release/cli/sorvane-cli exists.
set -eu
cd "$(dirname "$0")/.."

python=/usr/bin/python3  # the first python3 on PATH may not be the one Debian packages serve
# The release preset builds the module against that interpreter, for its Debian package too,
# so the tests take it from there rather than build it a second time.
build=$PWD/build/release
if [ ! -f "$build/CMakeCache.txt" ]; then cmake --preset release >/dev/null; fi
# The module and the program the tests compare it with; the install test installs the
# module's component alone, which holds the compressed changelog beside the copyright.
nice -n 10 cmake --build "$build" --target sorvane_python sorvane-cli sorvane_compressed_docs -j2

# pyright, which checks the stubs beside mypy, comes pinned from npm.
scripts/npm-tools.sh
site=$build/python/site
"$python" -m mypy --strict --no-incremental --cache-dir /dev/null "$site/sorvane"
# No __pycache__ left in the source tree.
export PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$site" SORVANE_PYTHON_BUILD="$build"
export SORVANE_CLI="${SORVANE_CLI:-$PWD/build/release/cli/sorvane-cli}"
"$python" -m pytest -q -p no:cacheprovider python/tests "$@"
