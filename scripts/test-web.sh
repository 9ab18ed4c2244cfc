#!/bin/sh
# Builds the WebAssembly engine, the npm package and the web page, installs the pinned npm
# tools (web/package-lock.json), and runs the Node tests of the packed package, which compare
# it with build/release's sorvane-cli, then the browser tests of the page and the single file.
# Assumes scripts/deps.sh has run and build/release/cli/sorvane-cli exists.
set -eu
cd "$(dirname "$0")/.."

scripts/npm-tools.sh
web/build.sh
# The served page and the single file, as written, against the HTML standard.
web/node_modules/.bin/html-validate --config web/.htmlvalidate.json build/web/site/index.html build/web/sorvane.html
SORVANE_CLI=${SORVANE_CLI:-build/release/cli/sorvane-cli} node --test web/test/node/
# The page in headless Chromium; its screenshots go to build/web/screenshots/.
SORVANE_CLI=${SORVANE_CLI:-build/release/cli/sorvane-cli} node --test web/test/browser/
