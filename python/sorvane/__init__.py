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
copies and pickles to a stream that goes on alike. A Style is how a list of
names sounds (learned from sample names, built in, or a style file), which
style= gives names of:

    >>> sorvane.Stream(2).batch(style=sorvane.Style.builtin("given"))  # --style given
    ['Атрим', 'Мистяслип', 'Алесла', 'Лалитейя', 'Кодина', 'Jelych', 'Carelled', 'Doy', 'Chetrenie', 'Danese']

Errors are sorvane.Error:
sorvane.InputError (a ValueError) for bad input, sorvane.FileError (an OSError
with errno and filename) for files. A FileError is also the built-in subclass
for its errno: sorvane.FileNotFoundError is a FileNotFoundError, and so on for
each such class, so that `except FileNotFoundError:` catches it and it pickles.
"""

from ._sorvane import (
    LETTERS as LETTERS,
    Error as Error,
    FileError as FileError,
    InputError as InputError,
    Stream as Stream,
    Style as Style,
    Weights as Weights,
    __version__ as __version__,
)

# The FileErrors of each errno's built-in class, where pickle looks for them. They stay out
# of __all__: a star import would hide the built-in classes of the same names.
from ._sorvane import (
    BlockingIOError as BlockingIOError,
    BrokenPipeError as BrokenPipeError,
    ChildProcessError as ChildProcessError,
    ConnectionAbortedError as ConnectionAbortedError,
    ConnectionRefusedError as ConnectionRefusedError,
    ConnectionResetError as ConnectionResetError,
    FileExistsError as FileExistsError,
    FileNotFoundError as FileNotFoundError,
    InterruptedError as InterruptedError,
    IsADirectoryError as IsADirectoryError,
    NotADirectoryError as NotADirectoryError,
    PermissionError as PermissionError,
    ProcessLookupError as ProcessLookupError,
    TimeoutError as TimeoutError,
)

__all__ = ["Error", "FileError", "InputError", "LETTERS", "Stream", "Style", "Weights"]
