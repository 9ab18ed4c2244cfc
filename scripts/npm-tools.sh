#!/bin/sh
# Installs the npm tools pinned in web/package-lock.json into web/node_modules, unless that
# lock file's install is in place already (npm writes its own copy of the lock file last).
# Assumes scripts/deps.sh has run.
set -eu
cd "$(dirname "$0")/.."
if [ -n "$(find web/node_modules/.package-lock.json -newer web/package-lock.json 2>/dev/null)" ]; then
  exit 0
fi
npm ci --prefix web --no-audit --no-fund --silent
