#!/bin/bash
# The bash completion of sorvane-cli, driven as bash drives it: COMP_WORDS and COMP_CWORD set,
# the function called, COMPREPLY checked. Also: it offers exactly the options --help lists.
# Usage: completion_test.sh COMPLETION_SCRIPT SORVANE_CLI
set -u
# shellcheck source=/dev/null
source "$1"
cli=$2
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
touch "$folder/mix.svs" "$folder/mine.txt"
failures=0

# expect WANTED WORD...: completes the last word of `sorvane-cli WORD...`.
expect() {
    local wanted=$1
    shift
    COMP_WORDS=(sorvane-cli "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _sorvane_cli
    local got="${COMPREPLY[*]}"
    if [[ $got != "$wanted" ]]; then
        echo "sorvane-cli $*: got '$got', want '$wanted'"
        failures=$((failures + 1))
    fi
}

expect '--seed --save --samples-ru --samples-en --scale-ru --scale-en' --s
expect '--min-length --max-length' --seed 1 --m
expect '--unique' --u
expect 'names' --preset n
expect 'equal names hiss lala zero' --preset ''
expect 'en' --lang e
expect 'ru' --lang = r
expect 'ru en' --lang =
expect "$folder/mine.txt" --exclude "$folder/min"
expect "$folder/mine.txt" --exclude = "$folder/min"
expect "$folder/mix.svs" --load "$folder/mix"
expect '' --count ''

helped=$("$cli" --help | grep -o -- '--[a-z0-9-]*' | sort -u)
offered=$(
    COMP_WORDS=(sorvane-cli --)
    COMP_CWORD=1
    _sorvane_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort -u
)
if [[ $offered != "$helped" ]]; then
    echo "completion and --help differ:"
    diff <(echo "$offered") <(echo "$helped")
    failures=$((failures + 1))
fi
exit $((failures > 0))
