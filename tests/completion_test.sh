#!/bin/bash
# The completion of sorvane-cli in one shell, driven as that shell drives it: bash's function
# called with COMP_WORDS and COMP_CWORD set, zsh's completion system at an interactive prompt
# (zsh_complete.zsh), fish's `complete -C`. Every shell must offer the same, and exactly the
# options --help lists. Exit status 77: the shell is not installed.
# Usage: completion_test.sh bash|zsh|fish COMPLETION_SCRIPT SORVANE_CLI
set -u
shell=$1
script=$(realpath "$2")
cli=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
if ! command -v "$shell" >/dev/null; then
    echo "SKIP: $shell not found"
    exit 77
fi
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
touch mix.svs mine.txt
if [[ $shell == bash ]]; then
    # shellcheck source=/dev/null
    source "$script"
elif [[ $shell == zsh ]]; then
    mkdir functions
    cp "$script" functions/_sorvane-cli
fi
failures=0

# offered WORD...: what the shell offers for the last word of `sorvane-cli WORD...`, sorted,
# one a line. A word "=" joins its neighbours, as bash splits "--lang=e" into three words.
offered() {
    local line=sorvane-cli word joined=0
    for word in "$@"; do
        if [[ $word == = ]]; then
            line+="="
            joined=1
        elif ((joined)); then
            line+=$word
            joined=0
        else
            line+=" $word"
        fi
    done
    case $shell in
    bash)
        COMP_WORDS=(sorvane-cli "$@")
        COMP_CWORD=$#
        COMPREPLY=()
        _sorvane_cli
        printf '%s\n' "${COMPREPLY[@]}"
        ;;
    zsh) zsh -f "$here/zsh_complete.zsh" "$folder/functions" "$line" ;;
    # fish prints each match with its description after a tab, and "--lang=" before it.
    fish) fish --no-config -c "source $(printf '%q' "$script"); complete -C $(printf '%q' "$line")" |
        cut -f1 | sed 's/^--[a-z0-9-]*=//' ;;
    esac | sed '/^$/d' | sort
}

# expect WANTED WORD...: the completions of the last word of `sorvane-cli WORD...`.
expect() {
    local wanted=$1
    shift
    local got
    got=$(offered "$@" | tr '\n' ' ')
    if [[ ${got% } != "$wanted" ]]; then
        echo "$shell: sorvane-cli $*: got '${got% }', want '$wanted'"
        failures=$((failures + 1))
    fi
}

expect '--samples-en --samples-ru --save --save-style --scale-en --scale-ru --seed --starts-with --style' --s
expect '--max-length --min-length' --seed 1 --m
expect '--unique' --u
expect 'names' --preset n
expect 'equal hiss lala names zero' --preset ''
expect 'en' --lang e
expect 'female male' --gender ''
expect 'male' --clean --gender = m
expect '' --ends-with ''
expect 'ru' --lang = r
expect 'en ru' --lang =
expect 'mine.txt' --exclude min
expect 'mine.txt' --exclude = min
expect 'mix.svs' --load mix
expect '' --count ''
expect 'given' --style g
expect 'mine.txt' --learn-en min

helped=$("$cli" --help | grep -o -- '--[a-z0-9-]*' | sort -u)
if [[ $(offered --) != "$helped" ]]; then
    echo "$shell: completion and --help differ:"
    diff <(offered --) <(echo "$helped")
    failures=$((failures + 1))
fi
exit $((failures > 0))
