# fish completion for sorvane-cli: option names, the preset and language names after their
# options, file names after the file options, nothing to offer after a number.

complete -c sorvane-cli -f
complete -c sorvane-cli -l help -d 'Print the help and exit'
complete -c sorvane-cli -l version -d 'Print the version and exit'
complete -c sorvane-cli -l seed -x -d 'Seed the random source'
complete -c sorvane-cli -l batches -x -d 'Number of batches'
complete -c sorvane-cli -l lang -x -a 'ru en' -d 'Only one language'
complete -c sorvane-cli -l count -x -d 'With --lang: this many names'
complete -c sorvane-cli -l load -r -F -d 'Load weights from a .svs file'
complete -c sorvane-cli -l save -r -F -d 'Save the current weights to a file'
complete -c sorvane-cli -l preset -x -a 'equal names hiss lala zero' -d 'One of the toolbar presets'
complete -c sorvane-cli -l samples-ru -r -F -d 'Russian weights from a file of sample names'
complete -c sorvane-cli -l samples-en -r -F -d 'English weights from a file of sample names'
complete -c sorvane-cli -l scale-ru -x -d 'Scale the Russian weights'
complete -c sorvane-cli -l scale-en -x -d 'Scale the English weights'
complete -c sorvane-cli -l unique -d 'Never print the same name twice'
complete -c sorvane-cli -l min-length -x -d 'Only names of at least N letters'
complete -c sorvane-cli -l max-length -x -d 'Only names of at most N letters'
complete -c sorvane-cli -l exclude -r -F -d 'Never print a name that contains a line of the file'
