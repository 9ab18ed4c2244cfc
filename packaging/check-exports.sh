#!/bin/sh
# Checks that a shared library names itself by its SONAME and exports nothing but the C API:
# a C++ symbol that leaks out becomes part of the ABI that users link against. With a dpkg
# symbols file, also that the file lists exactly the exported functions, none with a version
# later than this one.
# Usage: check-exports.sh LIBRARY SONAME [SYMBOLS_FILE VERSION]
set -eu
lib=$1
soname=$2
symbols_file=${3:-}
version=${4:-}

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

if [ -n "$symbols_file" ]; then
  listed=$(sed -n 's/^ \(sorvane_[a-z_0-9]*\)@SORVANE_[0-9.]* .*/\1/p' "$symbols_file" | sort)
  exported=$(printf '%s\n' "$symbols" | sort)
  if [ "$listed" != "$exported" ]; then
    echo "$symbols_file does not list what the library exports:"
    diff -u /dev/fd/3 /dev/fd/4 3<<EOF3 4<<EOF4 || true
$listed
EOF3
$exported
EOF4
    status=1
  fi
  newer=$(awk -v v="$version" 'NR > 2 && $2 != v { split($2, a, "."); split(v, b, ".");
      for (i = 1; i <= 4; i++) { if (a[i] + 0 > b[i] + 0) { print; break } if (a[i] + 0 < b[i] + 0) break } }' \
    "$symbols_file")
  if [ -n "$newer" ]; then
    echo "symbols newer than $version: $newer"
    status=1
  fi
fi
exit "$status"
