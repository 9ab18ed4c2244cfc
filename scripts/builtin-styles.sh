#!/bin/sh
# Learns the built-in style "given" (style/given.style) again from the given-name lists of
# Debian's ruby-faker and python3-fake-factory, both under the Expat licence; only the
# counts learned are kept in the repository, not the lists.
#   scripts/builtin-styles.sh [SORVANE-CLI]   (default: build/release/cli/sorvane-cli)
set -eu
cd "$(dirname "$0")/.."
cli=${1:-build/release/cli/sorvane-cli}
lists=$(mktemp -d)
trap 'rm -rf "$lists"' EXIT
/usr/bin/python3 style/lists/extract.py "$lists"
"$cli" --seed 1 --learn-en "$lists/en.txt" --learn-ru "$lists/ru.txt" --save-style "$lists/given.style" \
  --lang en --count 0 >/dev/null
{
  head -n 2 "$lists/given.style"
  echo "# Learned from the given names of ruby-faker 2.21 (English; Expat) and of"
  echo "# python3-fake-factory 0.9.3 with ruby-faker's Russian names (Russian; Expat),"
  echo "# by scripts/builtin-styles.sh."
  tail -n +3 "$lists/given.style"
} >style/given.style
