# What zsh's own completion offers for a command line, one match a line, as a user at the
# prompt gets it: an interactive zsh in a pseudo-terminal, with the completion system and
# the completion functions of FOLDER, is sent the line and a Tab; compadd, which every
# completion function ends in, is wrapped to print each match it adds.
# Usage: zsh -f zsh_complete.zsh FOLDER LINE
zmodload zsh/zpty
zpty shell zsh -f -i
zpty -w shell "PS1=; fpath=(${(q)1} \$fpath); autoload -Uz compinit; compinit -u -D"
# The marks are written split in two, so that the echo of these lines never holds them.
zpty -w shell 'comppostfuncs=(finished); finished() { compstate[insert]=; compstate[list]=; print -r -- "<<""done>>"; }'
zpty -w shell 'compadd() {
  if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return; fi
  local -a added; builtin compadd -A added "$@"
  local match; for match in $added; do print -r -- "<<""match>>$match"; done
  builtin compadd "$@"
}'
zpty -w shell 'bindkey "^I" complete-word'
zpty -n -w shell "$2"$'\t'
local line
while zpty -r shell line; do
  [[ $line == *'<<done>>'* ]] && break
  [[ $line == *'<<match>>'* ]] && print -r -- ${${line#*<<match>>}//[$'\r\n']}
done
zpty -d shell
