# bash completion for sorvane-cli: option names, the preset, language and built-in style
# names after their options, file names after the file options, nothing to offer after a number or a text.

_sorvane_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    # bash splits "--lang=e" at "=": the option then stands before the "=".
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    case $prev in
    --preset)
        mapfile -t COMPREPLY < <(compgen -W 'equal names hiss lala zero' -- "$cur")
        return
        ;;
    --lang)
        mapfile -t COMPREPLY < <(compgen -W 'ru en' -- "$cur")
        return
        ;;
    --gender)
        mapfile -t COMPREPLY < <(compgen -W 'female male' -- "$cur")
        return
        ;;
    --style)
        # A built-in style's name, or a style file.
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -W 'given' -- "$cur"; compgen -f -- "$cur")
        return
        ;;
    --load | --save | --samples-ru | --samples-en | --exclude | --learn-ru | --learn-en | \
        --save-style)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return
        ;;
    --seed | --batches | --count | --scale-ru | --scale-en | --min-length | --max-length | \
        --starts-with | --ends-with)
        COMPREPLY=()
        return
        ;;
    esac
    mapfile -t COMPREPLY < <(compgen -W '--seed --batches --lang --count --load --save
        --preset --samples-ru --samples-en --scale-ru --scale-en --unique --min-length
        --max-length --exclude --starts-with --ends-with --gender --clean --learn-ru
        --learn-en --style --save-style --help --version' -- "$cur")
}
complete -F _sorvane_cli sorvane-cli
