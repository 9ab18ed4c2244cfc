"""Pronounceable random names from letter weights.

The same names as the Sorvane window and sorvane-cli for the same seed, weights
and filters:

    >>> import itertools, sorvane
    >>> s = sorvane.Stream(2)            # as `sorvane-cli --seed 2`
    >>> s.batch()                        # 5 Russian names, then 5 English
    ['Рюпчул', 'Дзичу', 'Ыйнъжг', 'Щз', 'Югмокщав', 'Afvafvacf', 'Ezsewum', 'Tnoovr', 'Ovifooq', 'Tloofpaj']
    >>> w = sorvane.Weights.preset("names")
    >>> w["ё"] = 40
    >>> len(s.names("en", 20, weights=w, unique=True, min_length=5, max_length=8))
    20
    >>> names = s.iter_names("ru", unique=True)   # endless, made as they are taken
    >>> len(set(itertools.islice(names, 10000)))
    10000

Weights are the 59 letter weights, a mapping of letters (load, save, parse,
format, presets, sample names, scaling); a Stream makes names from a seed, and
copies and pickles to a stream that goes on alike. Errors are sorvane.Error:
sorvane.InputError (a ValueError) for bad input, sorvane.FileError (an OSError
with errno and filename, and the built-in subclass for its errno, such as
FileNotFoundError) for files.
"""

from ._sorvane import (
    LETTERS as LETTERS,
    Error as Error,
    FileError as FileError,
    InputError as InputError,
    Stream as Stream,
    Weights as Weights,
    __version__ as __version__,
)

__all__ = ["Error", "FileError", "InputError", "LETTERS", "Stream", "Weights"]
