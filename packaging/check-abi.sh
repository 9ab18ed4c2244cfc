#!/bin/sh
# Compares the ABI of a built libsorvane with the baseline kept in the repository; any
# difference abidiff reports fails, an added function too, so that every change of the ABI is
# a decision recorded in the baseline (see the README: "The library's ABI").
# With --update, writes the baseline from the library instead.
# Exit status 77: abigail-tools is missing.
# Usage: check-abi.sh LIBRARY BASELINE HEADERS_DIR [--update]
set -eu
lib=$1
baseline=$2
headers=$3
update=${4:-}

if ! command -v abidiff >/dev/null || ! command -v abidw >/dev/null; then
  echo "SKIP: abidiff not found (Debian package abigail-tools)"
  exit 77
fi

# Without debug information abidiff sees only symbol names and would miss a changed signature.
if ! readelf -S "$lib" | grep -q '\.debug_info'; then
  echo "$lib has no debug information: the public functions' types cannot be compared"
  exit 1
fi

if [ "$update" = --update ]; then
  # Only the functions the library exports and the types they reach, as the public header
  # declares them; short locations keep the build machine's paths out of the file.
  exec abidw --headers-dir "$headers" --drop-private-types --exported-interfaces-only \
    --no-corpus-path --short-locs --no-comp-dir-path --out-file "$baseline" "$lib"
fi

# The baseline holds only the public API already. Filtering the built library by the headers
# as well would hide a parameter whose type comes from a system header (int32_t becoming
# int64_t), since abidiff then counts such a type as private.
status=0
abidiff "$baseline" "$lib" || status=$?
if [ "$status" -ne 0 ]; then
  echo "abidiff exit status $status (4: the ABI changed, 8 or 12: incompatibly)."
  echo "If the change is meant, update the baseline (cmake --build <build> --target abi-baseline)"
  echo "and, when anything was removed or changed, raise SORVANE_ABI_MAJOR: see the README."
fi
exit "$status"
