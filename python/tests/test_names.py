"""Names against the golden batch and sorvane-cli for the same seeds, weights and filters."""

import copy
import itertools
import pathlib
import pickle
import subprocess
import sys
from typing import Callable

import pytest

import sorvane
from support import CLI, WEIGHT_CASES, cli, golden_batch, replay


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


def cli_filters(filters: dict, tmp_path: pathlib.Path) -> list[object]:
    """sorvane-cli's options for the keyword arguments `filters`; an exclusion list goes
    through a file."""
    args: list[object] = []
    if filters.get("unique"):
        args.append("--unique")
    for option in ("min_length", "max_length"):
        if option in filters:
            args += ["--" + option.replace("_", "-"), filters[option]]
    if "exclude" in filters:
        (tmp_path / "exclude.txt").write_text("\n".join(filters["exclude"]), encoding="utf-8")
        args += ["--exclude", tmp_path / "exclude.txt"]
    for option in ("starts_with", "ends_with"):
        affixes = filters.get(option, [])
        for affix in [affixes] if isinstance(affixes, str) else affixes:
            args += ["--" + option.replace("_", "-"), affix]
    if "gender" in filters:
        args += ["--gender", filters["gender"]]
    if filters.get("clean"):
        args.append("--clean")
    return args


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
    ("ru", 300, {"starts_with": ["к", "K"]}),
    ("en", 300, {"starts_with": ["к", "K"]}),
    ("ru", 300, {"ends_with": "а"}),
    ("en", 300, {"ends_with": ("n", "SON"), "starts_with": "b"}),
    ("ru", 300, {"gender": "female"}),
    ("en", 300, {"gender": "male"}),
    ("ru", 20000, {"clean": True}),
    (None, 0, {"starts_with": "М", "gender": "male", "clean": True}),
]


@pytest.mark.parametrize("lang,count,filters", FILTER_CASES)
def test_filtered_names_equal_the_command_line(lang: str | None, count: int, filters: dict,
                                               tmp_path: pathlib.Path) -> None:
    seed = 11
    args: list[object] = ["--seed", seed]
    args += cli_filters(filters, tmp_path)
    s = sorvane.Stream(seed)
    if lang is None:
        got, plain = s.batch(**filters), sorvane.Stream(seed).batch()
        assert got == cli(*args)
    else:
        got, plain = s.names(lang, count, **filters), sorvane.Stream(seed).names(lang, count)
        assert got == cli(*args, "--lang", lang, "--count", count)
    assert got != plain, "the filters threw no name away, so the case shows nothing"


@pytest.mark.parametrize("filters,message", [
    ({"starts_with": "К1"}, "starts_with: 'К1': A beginning or ending must be 1..24 letters of the Russian or the English alphabet alone"),
    ({"gender": "other"}, "gender 'other' is not 'female' or 'male'"),
])
def test_bad_end_filters_are_refused(filters: dict, message: str) -> None:
    with pytest.raises(ValueError, match=message):
        sorvane.Stream(1).names("ru", 1, **filters)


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


def test_a_call_longer_than_its_lists_first_piece_gives_every_name() -> None:
    # A list takes room for 2**20 names at once and grows past them as the names come.
    count = 2**21 + 3
    assert sorvane.Stream(6).names("ru", count) == cli("--seed", 6, "--lang", "ru", "--count", count)


def test_weights_changed_after_use_give_the_new_names() -> None:
    w = sorvane.Weights.preset("names")
    before = sorvane.Stream(5).names("en", 100, w)
    w["a"] = 0
    w["E"] = 100
    after = sorvane.Stream(5).names("en", 100, w)
    assert after != before
    assert after == sorvane.Stream(5).names("en", 100, sorvane.Weights(list(w.values())))


def test_zero_weights_make_empty_names() -> None:
    assert sorvane.Stream(3).names("ru", 3, sorvane.Weights(0)) == ["", "", ""]
    assert sorvane.Stream(3).batch(sorvane.Weights.preset("zero")) == \
        cli("--seed", 3, "--preset", "zero")


def test_an_unseeded_stream_can_be_repeated_from_its_seed() -> None:
    s = sorvane.Stream()
    seed = s.seed
    assert sorvane.Stream(seed).batch() == s.batch()
    assert repr(sorvane.Stream(seed)) == f"sorvane.Stream({seed})"


def test_streams_made_at_once_differ_in_one_process_and_in_several() -> None:
    # Two equal seeds among 300 random ones come once in about 100 000 runs.
    assert len({sorvane.Stream().seed for _ in range(300)}) == 300
    code = "import sorvane; print(sorvane.Stream().batch())"
    started = [subprocess.Popen([sys.executable, "-c", code], stdout=subprocess.PIPE, text=True)
               for _ in range(3)]
    batches = {p.communicate()[0] for p in started}
    assert len(batches) == 3


@pytest.mark.parametrize("copy_of", [
    copy.copy, copy.deepcopy,
    *(lambda s, p=protocol: pickle.loads(pickle.dumps(s, protocol=p))
      for protocol in range(pickle.HIGHEST_PROTOCOL + 1)),
])
def test_a_copied_or_pickled_stream_goes_on_with_the_same_names(
        copy_of: Callable[[sorvane.Stream], sorvane.Stream]) -> None:
    s = sorvane.Stream(17)
    s.names("ru", 1000)
    twin = copy_of(s)
    assert isinstance(twin, sorvane.Stream) and twin is not s
    assert twin.names("en", 300) == s.names("en", 300)
    assert twin.seed == s.seed
    assert cli("--seed", 17, "--lang", "ru", "--count", 1000) == sorvane.Stream(17).names("ru", 1000)


# The iterator against one call of names: rounds of the iterator grow from 64 names, so
# 100 000 names cross several, and the filter is kept over all of them.
ITERATOR_CASES = [
    ("en", {}),
    ("ru", {"unique": True}),
    ("en", {"unique": True, "min_length": 3, "max_length": 9, "exclude": ["q", "zz"]}),
    ("ru", {"weights": "hiss", "min_length": 6}),
]


@pytest.mark.parametrize("lang,filters", ITERATOR_CASES)
def test_the_iterator_gives_the_names_of_one_long_call(lang: str, filters: dict,
                                                       tmp_path: pathlib.Path) -> None:
    count, seed = 100_000, 31
    args: list[object] = ["--seed", seed, "--lang", lang, "--count", count]
    options = dict(filters)
    if "weights" in filters:
        options["weights"] = sorvane.Weights.preset(filters["weights"])
        args += ["--preset", filters["weights"]]
    args += cli_filters(filters, tmp_path)
    s = sorvane.Stream(seed)
    got = list(itertools.islice(s.iter_names(lang, **options), count))
    assert got == cli(*args)
    if filters.get("unique"):
        assert len(set(got)) == count
    # The stream went on a round at a time: past every name given, to a round's end.
    assert s.seed != seed
    again = sorvane.Stream(seed)
    taken = again.names(lang, count, **options)
    assert taken == got


def test_an_iterator_whose_filter_gives_up_ends_with_its_error(tmp_path: pathlib.Path) -> None:
    # Two letters make four names of at most two, after which unique refuses every name.
    w = sorvane.Weights(0)
    w["a"] = w["b"] = 10
    w.save(tmp_path / "ab.svs")
    run = subprocess.run([CLI, "--seed", "3", "--load", tmp_path / "ab.svs", "--unique",
                          "--max-length", "2", "--lang", "en", "--count", "100"],
                         capture_output=True, text=True)
    assert run.returncode == 1 and "1000000 names in a row failed the filters (English:" in run.stderr
    names = sorvane.Stream(3).iter_names("en", weights=w, unique=True, max_length=2)
    got = []
    with pytest.raises(sorvane.InputError, match="1000000 names in a row failed the filters"):
        for name in names:
            got.append(name)
    assert got == run.stdout.splitlines() and len(got) == 4
    assert list(names) == []
