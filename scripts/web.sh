#!/bin/sh
# Builds the web page and serves it on http://127.0.0.1:8080/ until interrupted (Ctrl+C).
# Only this machine can reach it; the page itself needs no server beyond static files.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh web
echo "Sorvane in the browser: http://127.0.0.1:8080/"
exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory build/web/site 8080
