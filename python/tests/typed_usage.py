"""A program using every public name of the module as its users would, checked by mypy --strict
and pyright in strict mode against the stubs."""

import copy
import os
import pathlib

import sorvane


def pet_names(samples: str, seed: int | None = None) -> list[str]:
    listed: str = sorvane.Weights.preset_samples("names", "en")
    w = sorvane.Weights.preset("names").from_samples("ru", samples).scaled("en", 0.5)
    w = w.from_samples("en", listed)
    w["ё"] = 40
    w["а"] = w["z"] + 1
    letters: list[str] = [letter for letter, weight in w.items() if weight > 10 and letter in w]
    names = [name for name, _ in zip(sorvane.Stream(seed).iter_names("en", unique=True), letters)]
    s = sorvane.Stream(seed)
    names += s.names("ru", 5, weights=w)
    names += s.names("en", 20, w, unique=True, min_length=5, max_length=8,
                     exclude=["dog", b"cat"])
    names += s.batch(exclude="dog\ncat", starts_with=("К", "K"), ends_with="a", gender="female",
                     clean=True)
    twin = copy.deepcopy(s)
    return names + sorvane.Stream(s.seed).batch() + copy.copy(twin).batch()


def round_trip(folder: pathlib.Path) -> bool:
    w = sorvane.Weights(list(sorvane.Weights(0).values()))
    w = sorvane.Weights({letter: 5 for letter in sorvane.LETTERS})
    w.save(folder / "mix.svs")
    w.save(os.fspath(folder / "mix.svs"))
    text: str = w.format()
    same = sorvane.Weights.load(folder / "mix.svs") == sorvane.Weights.parse(text.encode())
    total: int = sum(w.values()) + len(w) + (w.get("ё") or 0) + len(list(w.keys()))
    return same and total >= 0 and str(w) == text and sorvane.LETTERS[2] == "ё"


def styled(folder: pathlib.Path, samples: bytes) -> list[str]:
    pets = sorvane.Style.learn("en", samples).learned("ru", "Барсик\nМурка")
    pets.save(folder / "pets.style")
    same: bool = sorvane.Style.load(folder / "pets.style") == sorvane.Style.parse(pets.format())
    given = sorvane.Style.builtin(sorvane.Style.builtin_names()[0])
    s = sorvane.Stream(2)
    names = s.batch(style=given) + s.names("en", 5, style=pets, gender="male")
    names += [name for name, _ in zip(s.iter_names("ru", style=sorvane.Style()), range(3))]
    return names if same and pets.has("ru") else []


def safe_load(path: str) -> sorvane.Weights | None:
    try:
        return sorvane.Weights.load(path)
    except sorvane.PermissionError as e:
        missing: FileNotFoundError | PermissionError = e
        print(missing.filename)
    except FileNotFoundError:
        return None
    except sorvane.FileError as e:
        print(e.errno, e.filename, e.strerror)
    except sorvane.InputError as e:
        print(e.args[0])
    except sorvane.Error:
        raise
    return None


print(sorvane.__version__, pet_names("Барбос"), round_trip(pathlib.Path(".")), safe_load("x"),
      styled(pathlib.Path("."), b"Rex Max"))
