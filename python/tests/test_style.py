"""Styles: learned, built-in and saved styles give the command line's names, and round trip."""

import itertools
import pathlib
import pickle
from typing import Any

import pytest

import sorvane
from support import cli, cli_error

PETS_EN = "Bella\nLucy\nDaisy\nMolly\nLola\nSophie\nChloe\nBailey\nCharlie\nMaggie\nBuster\n" \
          "Rocky\nCooper\nTucker\nOliver\nWinston\nJasper\nMilo\nOscar\nRuby\nRosie\nPenny\n"
# Windows-1251, as old sample files come, with a word of the other alphabet left out.
PETS_RU = "Барсик\r\nМурка\r\nПушок\r\nСнежок\r\nТузик\r\nШарик\r\nДружок\r\nЖучка\r\n" \
          "Мурзик\r\nРыжик\r\nБелка\r\nСтрелка\r\nЛапка\r\nRex\r\n".encode("cp1251")


@pytest.fixture
def lists(tmp_path: pathlib.Path) -> dict[str, pathlib.Path]:
    paths = {"en": tmp_path / "pets-en.txt", "ru": tmp_path / "pets-ru.txt"}
    paths["en"].write_text(PETS_EN, encoding="utf-8")
    paths["ru"].write_bytes(PETS_RU)
    return paths


def cases(lists: dict[str, pathlib.Path]) -> list[tuple[sorvane.Style, list[object]]]:
    """Each way of coming to a style, and sorvane-cli's options for the same."""
    given = sorvane.Style.builtin("given")
    en = sorvane.Style.learn("en", lists["en"].read_bytes())
    return [
        (given, ["--style", "given"]),
        (en, ["--learn-en", lists["en"]]),
        (en.learned("ru", lists["ru"].read_bytes()),
         ["--learn-en", lists["en"], "--learn-ru", lists["ru"]]),
        # Learning a language replaces the style's own for it and keeps the other.
        (given.learned("en", PETS_EN), ["--style", "given", "--learn-en", lists["en"]]),
    ]


@pytest.mark.parametrize("filters,options", [
    ({}, []),
    ({"unique": True, "gender": "female", "min_length": 4},
     ["--unique", "--gender", "female", "--min-length", 4]),
])
def test_styled_names_equal_the_command_line(lists: dict[str, pathlib.Path], filters: dict,
                                             options: list[object]) -> None:
    for style, args in cases(lists):
        assert sorvane.Stream(2).batch(style=style, **filters) == \
            cli("--seed", 2, *args, *options), args
        for lang in ("ru", "en"):
            want = cli("--seed", 9, *args, *options, "--lang", lang, "--count", 300)
            assert sorvane.Stream(9).names(lang, 300, style=style, **filters) == want, args
            names = sorvane.Stream(9).iter_names(lang, style=style, **filters)
            assert list(itertools.islice(names, 300)) == want, args


def test_a_style_goes_with_the_weights_and_keeps_them_for_a_language_it_lacks(
        lists: dict[str, pathlib.Path]) -> None:
    en = sorvane.Style.learn("en", PETS_EN)
    assert (en.has("en"), en.has("ru")) == (True, False)
    hiss = sorvane.Weights.preset("hiss")
    assert sorvane.Stream(4).names("ru", 50, hiss, style=en) == \
        sorvane.Stream(4).names("ru", 50, hiss)
    # The weights still count where the style makes names: a letter of weight 0 is never
    # placed.
    assert sorvane.Stream(4).batch(hiss, style=en) == \
        cli("--seed", 4, "--preset", "hiss", "--learn-en", lists["en"])
    s = sorvane.Stream(4)
    s.names("en", 10, style=en)
    w = sorvane.Weights()
    first = s.names("en", 10, w, style=en)
    w["a"] = 0
    assert first != s.names("en", 10, w, style=en)


def test_a_saved_style_loads_back_to_the_same_style_and_names(
        tmp_path: pathlib.Path, lists: dict[str, pathlib.Path]) -> None:
    for style, args in cases(lists):
        saved = tmp_path / "saved.style"
        style.save(saved)
        # The same bytes the command line saves, which it makes the same names from.
        by_cli = tmp_path / "by-cli.style"
        cli(*args, "--save-style", by_cli, "--lang", "en", "--count", 0)
        assert saved.read_bytes() == by_cli.read_bytes() == style.format().encode()
        for again in (sorvane.Style.load(saved), sorvane.Style.parse(saved.read_bytes()),
                      sorvane.Style.parse(style.format()),
                      *(pickle.loads(pickle.dumps(style, protocol))
                        for protocol in range(pickle.HIGHEST_PROTOCOL + 1))):
            assert again == style and hash(again) == hash(style)
            assert sorvane.Stream(3).batch(style=again) == cli("--seed", 3, "--style", saved)
    assert sorvane.Style() != sorvane.Style.builtin("given")
    assert repr(sorvane.Style.learn("ru", PETS_RU)) == "<sorvane.Style: ru>"


def test_learning_leaves_the_style_learned_from_as_it_was() -> None:
    given = sorvane.Style.builtin("given")
    text = given.format()
    given.learned("en", PETS_EN)
    assert given.format() == text
    assert sorvane.Style.builtin_names() == ("given",)


def test_a_damaged_style_file_is_refused_with_the_programs_message(
        tmp_path: pathlib.Path) -> None:
    good = sorvane.Style.learn("en", PETS_EN).format().encode()
    lines = good.split(b"\n")
    damaged = {
        "not a style": b"10\r\n20\r\n",
        "cut short": b"\n".join(lines[: len(lines) // 2]) + b"\n",
        "a count spoilt": good.replace(b"syllables ", b"syllables x", 1),
        "a later version": good.replace(b"1", b"9", 1),
    }
    for kind, data in damaged.items():
        path = tmp_path / f"{kind}.style"
        path.write_bytes(data)
        with pytest.raises(sorvane.InputError) as raised:
            sorvane.Style.load(path)
        loaded = str(raised.value)
        with pytest.raises(sorvane.InputError) as raised:
            sorvane.Style.parse(data)
        parsed = str(raised.value)
        assert loaded == f"{path}: {parsed}", kind
        # The command line says the same words, with the file named.
        assert parsed in cli_error("--style", path), kind


BAD: list[tuple[Any, type[Exception], str]] = [
    (lambda: sorvane.Style.learn("en", "1234 -- ..."), sorvane.InputError,
     "No names of the language to learn a style from"),
    (lambda: sorvane.Style.learn("de", PETS_EN), sorvane.InputError,
     "lang 'de': No such language: ru or en"),
    (lambda: sorvane.Style.learn("en", "Rex\0Max"), sorvane.InputError, "Not a text file"),
    (lambda: sorvane.Style.builtin("nope"), sorvane.InputError, "No such style"),
    (lambda: sorvane.Style.builtin("given\0"), sorvane.InputError, "holds a NUL character"),
    (lambda: sorvane.Style.builtin(None), TypeError, "a style's name must be a str, not NoneType"),
    (lambda: sorvane.Stream(1).batch(style="given"), TypeError,
     "style must be a sorvane.Style or None, not str"),
    (lambda: sorvane.Style.load("/nonexistent/x.style"), sorvane.FileNotFoundError,
     "File not found"),
]


@pytest.mark.parametrize("call,kind,words", BAD)
def test_bad_style_input_is_refused(call: Any, kind: type[Exception], words: str) -> None:
    with pytest.raises(kind, match=words.replace("(", r"\(").replace(")", r"\)")):
        call()
