#!/bin/sh
# Checks that a shared library names itself by its SONAME and exports nothing but the C API:
# a C++ symbol that leaks out becomes part of the ABI that users link against.
# Usage: check-exports.sh LIBRARY SONAME
set -eu
lib=$1
soname=$2

for tool in nm readelf; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool not found (Debian package binutils)"
    exit 77
  fi
done

status=0
found=$(readelf -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]$/\1/p')
if [ "$found" != "$soname" ]; then
  echo "SONAME is '$found', not '$soname'"
  status=1
fi

# Defined dynamic symbols, without the version nodes the linker script itself defines.
symbols=$(nm -D --defined-only "$lib" | awk '$2 != "A" { print $3 }' | sed 's/@.*//')
if [ -z "$symbols" ]; then
  echo "no symbols exported at all"
  status=1
fi
others=$(printf '%s\n' "$symbols" | grep -v '^sorvane_' || true)
if [ -n "$others" ]; then
  echo "exported besides the C API:"
  printf '%s\n' "$others"
  status=1
fi
exit "$status"
