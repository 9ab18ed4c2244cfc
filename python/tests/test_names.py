"""Names against the golden batch and sorvane-cli for the same seeds, weights and filters."""

import pathlib

import pytest

import sorvane
from support import WEIGHT_CASES, cli, golden_batch, replay


def test_seed_two_gives_the_golden_batch() -> None:
    assert sorvane.Stream(2).batch() == golden_batch()
    s = sorvane.Stream(2)
    assert s.names("ru", 5) + s.names("en", 5) == golden_batch()


# Each weight case is run as a batch and as a longer run of each language, the seeds spread
# over the whole range.
@pytest.mark.parametrize("case", WEIGHT_CASES)
def test_names_equal_the_command_line_for_each_weight_case(
        case: str, tmp_path: pathlib.Path, samples: dict[str, pathlib.Path]) -> None:
    args, w = replay(WEIGHT_CASES[case], tmp_path, samples)
    seed = 0 if case == "start" else 4294967295 - len(case)
    assert sorvane.Stream(seed).batch(w) == cli("--seed", seed, *args)
    for lang in ("ru", "en"):
        assert sorvane.Stream(seed).names(lang, 300, weights=w) == \
            cli("--seed", seed, *args, "--lang", lang, "--count", 300)


# Filters as sorvane-cli's options and as keyword arguments; the exclusion file holds the
# lines of `exclude`. Counts past 8192 names cross the module's rounds of the library.
FILTER_CASES = [
    ("en", 400, {"unique": True}),
    ("ru", 300, {"min_length": 5, "max_length": 8}),
    ("en", 300, {"max_length": 3}),
    ("en", 300, {"exclude": ["an", "O"]}),
    ("ru", 300, {"exclude": ["ка", "  Ю\t", ""]}),
    ("en", 20000, {"unique": True, "min_length": 4, "exclude": ["q"]}),
    (None, 0, {"unique": True, "min_length": 5, "exclude": ["a", "о"]}),
]


@pytest.mark.parametrize("lang,count,filters", FILTER_CASES)
def test_filtered_names_equal_the_command_line(lang: str | None, count: int, filters: dict,
                                               tmp_path: pathlib.Path) -> None:
    seed = 11
    args: list[object] = ["--seed", seed]
    if filters.get("unique"):
        args.append("--unique")
    for option in ("min_length", "max_length"):
        if option in filters:
            args += ["--" + option.replace("_", "-"), filters[option]]
    if "exclude" in filters:
        (tmp_path / "exclude.txt").write_text("\n".join(filters["exclude"]), encoding="utf-8")
        args += ["--exclude", tmp_path / "exclude.txt"]
    s = sorvane.Stream(seed)
    if lang is None:
        got, plain = s.batch(**filters), sorvane.Stream(seed).batch()
        assert got == cli(*args)
    else:
        got, plain = s.names(lang, count, **filters), sorvane.Stream(seed).names(lang, count)
        assert got == cli(*args, "--lang", lang, "--count", count)
    assert got != plain, "the filters threw no name away, so the case shows nothing"


def test_exclusions_as_one_text_or_bytes_equal_the_lines() -> None:
    lines = sorvane.Stream(4).names("ru", 200, exclude=["ка", "Ю"])
    assert sorvane.Stream(4).names("ru", 200, exclude="ка\r\n  ю \n") == lines
    assert sorvane.Stream(4).names("ru", 200, exclude="ка\nю".encode("cp1251")) == lines
    assert sorvane.Stream(4).names("ru", 200, exclude=iter([b"\xea\xe0", "Ю"])) == lines


def test_a_continued_stream_equals_one_long_run() -> None:
    pieces = [0, 1, 5, 8191, 8192, 8193, 3000]
    s = sorvane.Stream(7)
    got = [name for count in pieces for name in s.names("en", count)]
    assert got == sorvane.Stream(7).names("en", sum(pieces))
    assert got == cli("--seed", 7, "--lang", "en", "--count", sum(pieces))
    # Stream(s.seed) goes on where s is.
    assert sorvane.Stream(s.seed).names("en", 50) == s.names("en", 50)

    s = sorvane.Stream(7)
    batches = [name for _ in range(3) for name in s.batch()]
    assert batches == cli("--seed", 7, "--batches", 3)


def test_weights_changed_after_use_give_the_new_names() -> None:
    w = sorvane.Weights.preset("names")
    before = sorvane.Stream(5).names("en", 100, w)
    w["a"] = 0
    w["E"] = 100
    after = sorvane.Stream(5).names("en", 100, w)
    assert after != before
    assert after == sorvane.Stream(5).names("en", 100, sorvane.Weights(list(w)))


def test_zero_weights_make_empty_names() -> None:
    assert sorvane.Stream(3).names("ru", 3, sorvane.Weights(0)) == ["", "", ""]
    assert sorvane.Stream(3).batch(sorvane.Weights.preset("zero")) == \
        cli("--seed", 3, "--preset", "zero")


def test_a_clock_seeded_stream_can_be_repeated_from_its_seed() -> None:
    s = sorvane.Stream()
    seed = s.seed
    assert sorvane.Stream(seed).batch() == s.batch()
    assert repr(sorvane.Stream(seed)) == f"sorvane.Stream({seed})"
