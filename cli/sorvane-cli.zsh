#compdef sorvane-cli
# zsh completion for sorvane-cli: option names, the preset, language and built-in style
# names after their options, file names after the file options, nothing to offer after a
# number. Options that may repeat are offered again; the others once.

# After --style: a built-in style's name or a style file.
_sorvane_cli_styles() {
  _alternative 'builtin:built-in style:(given)' 'files:style file:_files'
}

_arguments -S \
  '(- *)--help[print the help and exit]' \
  '(- *)--version[print the version and exit]' \
  '--seed=[seed the random source]:number: ' \
  '(--lang --count)--batches=[number of batches]:number: ' \
  '(--batches)--lang=[only one language]:language:(ru en)' \
  '(--batches)--count=[with --lang: this many names]:number: ' \
  '*--load=[load weights from a .svs file]:weight file:_files' \
  '*--save=[save the current weights to a file]:weight file:_files' \
  '*--preset=[one of the toolbar presets]:preset:(equal names hiss lala zero)' \
  '*--samples-ru=[Russian weights from a file of sample names]:sample file:_files' \
  '*--samples-en=[English weights from a file of sample names]:sample file:_files' \
  '*--scale-ru=[scale the Russian weights]:factor: ' \
  '*--scale-en=[scale the English weights]:factor: ' \
  '--unique[never print the same name twice]' \
  '--min-length=[only names of at least N letters]:letters: ' \
  '--max-length=[only names of at most N letters]:letters: ' \
  '*--exclude=[never print a name that contains a line of the file]:word list:_files' \
  '*--starts-with=[only names that start with the text]:beginning: ' \
  '*--ends-with=[only names that end with the text]:ending: ' \
  '--gender=[only female or male names]:gender:(female male)' \
  '--clean[no name holding a rude word]' \
  '*--learn-ru=[Russian names in the style of a file of sample names]:sample file:_files' \
  '*--learn-en=[English names in the style of a file of sample names]:sample file:_files' \
  '*--style=[a style file or a built-in style]:style:_sorvane_cli_styles' \
  '*--save-style=[save the style learned or chosen so far]:style file:_files'
