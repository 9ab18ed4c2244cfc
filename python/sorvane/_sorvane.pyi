import os
from typing import ClassVar, Final, Iterable, Iterator, Literal, Mapping, SupportsIndex

Language = Literal["ru", "en"]
Preset = Literal["equal", "names", "hiss", "lala", "zero"]
StrPath = str | os.PathLike[str]
Exclusions = Iterable[str | bytes] | str | bytes | None
# Beginnings or endings: one, or several of which any one will do.
Affixes = Iterable[str] | str | None

__version__: Final[str]
LETTERS: Final[tuple[str, ...]]

class Error(Exception): ...
class InputError(Error, ValueError): ...
class FileError(Error, OSError): ...

class Weights(Mapping[str, int]):
    def __init__(
        self, value: SupportsIndex | Iterable[SupportsIndex] | Mapping[str, SupportsIndex] = 10
    ) -> None: ...
    @staticmethod
    def preset(name: Preset) -> Weights: ...
    @staticmethod
    def preset_samples(name: Preset, lang: Language) -> str: ...
    @staticmethod
    def parse(data: str | bytes) -> Weights: ...
    @staticmethod
    def load(path: StrPath | bytes) -> Weights: ...
    def save(self, path: StrPath | bytes) -> None: ...
    def format(self) -> str: ...
    def from_samples(self, lang: Language, text: str | bytes) -> Weights: ...
    def scaled(self, lang: Language, factor: float | str) -> Weights: ...
    def __len__(self) -> int: ...
    def __getitem__(self, key: str) -> int: ...
    def __setitem__(self, key: str, value: SupportsIndex) -> None: ...
    def __iter__(self) -> Iterator[str]: ...
    def __contains__(self, key: object) -> bool: ...
    def __eq__(self, other: object) -> bool: ...
    __hash__: ClassVar[None]  # type: ignore[assignment]

class Stream:
    def __init__(self, seed: SupportsIndex | None = None) -> None: ...
    @property
    def seed(self) -> int: ...
    def names(
        self,
        lang: Language,
        count: SupportsIndex,
        weights: Weights | None = None,
        *,
        unique: bool = False,
        min_length: SupportsIndex = 0,
        max_length: SupportsIndex | None = None,
        exclude: Exclusions = None,
        starts_with: Affixes = None,
        ends_with: Affixes = None,
        gender: Literal["female", "male"] | None = None,
        clean: bool = False,
    ) -> list[str]: ...
    def iter_names(
        self,
        lang: Language,
        *,
        weights: Weights | None = None,
        unique: bool = False,
        min_length: SupportsIndex = 0,
        max_length: SupportsIndex | None = None,
        exclude: Exclusions = None,
        starts_with: Affixes = None,
        ends_with: Affixes = None,
        gender: Literal["female", "male"] | None = None,
        clean: bool = False,
    ) -> Iterator[str]: ...
    def batch(
        self,
        weights: Weights | None = None,
        *,
        unique: bool = False,
        min_length: SupportsIndex = 0,
        max_length: SupportsIndex | None = None,
        exclude: Exclusions = None,
        starts_with: Affixes = None,
        ends_with: Affixes = None,
        gender: Literal["female", "male"] | None = None,
        clean: bool = False,
    ) -> list[str]: ...
    def __copy__(self) -> Stream: ...
    def __deepcopy__(self, memo: object, /) -> Stream: ...
