"""Every weight operation against the .svs file sorvane-cli saves after the same steps."""

import collections.abc
import copy
import pathlib
import pickle
import re

import pytest

import sorvane
from support import WEIGHT_CASES, cli_saved, replay


@pytest.mark.parametrize("case", WEIGHT_CASES)
def test_weights_equal_what_the_command_line_saves(
        case: str, tmp_path: pathlib.Path, samples: dict[str, pathlib.Path]) -> None:
    args, w = replay(WEIGHT_CASES[case], tmp_path, samples)
    saved = cli_saved(args, tmp_path / "cli.svs")
    assert w.format().encode() == saved
    assert str(w) == w.format()
    w.save(tmp_path / "module.svs")
    assert (tmp_path / "module.svs").read_bytes() == saved
    assert sorvane.Weights.load(tmp_path / "cli.svs") == w
    assert sorvane.Weights.load(str(tmp_path / "cli.svs")) == w
    assert sorvane.Weights.parse(saved) == w
    assert sorvane.Weights.parse(saved.decode()) == w


def test_weights_are_a_mapping_of_letters_in_file_order() -> None:
    w = sorvane.Weights()
    assert isinstance(w, collections.abc.Mapping)
    assert len(w) == 59 == len(sorvane.LETTERS)
    assert sorvane.LETTERS[:3] == ("а", "е", "ё") and sorvane.LETTERS[33] == "a"
    assert sorvane.LETTERS[-1] == "z"
    for key, value in [("ё", 2), ("Ё", 3), ("а", 0), ("Z", 58), ("y", 38)]:
        w[key] = value
        assert w[key] == w[key.lower()] == w[key.upper()] == w.get(key) == value
        assert key in w and key.swapcase() in w
    assert list(w) == list(w.keys()) == list(sorvane.LETTERS)
    assert list(w.values())[:3] == [0, 10, 3] and list(w.items())[-1] == ("z", 58)
    assert dict(w)["ё"] == 3 and sorvane.Weights(dict(w)) == w
    for absent in ["ъъ", "", "w ", 0, None, 10]:
        assert absent not in w and w.get(absent, -1) == -1
    # The starting weights are the mapping's values in order, as the file holds them.
    assert sorvane.Weights(w.values()) == sorvane.Weights(w) == w
    assert w.format().split("\r\n")[:3] == ["0", "10", "3"]
    assert repr(w).startswith("sorvane.Weights({'а': 0, 'е': 10, 'ё': 3, 'и': 10,")


def test_numpy_and_other_index_integers_count_as_ints() -> None:
    import numpy  # scripts/deps.sh installs it
    w = sorvane.Weights(numpy.int8(5))
    w["a"] = numpy.uint64(100)
    assert w["a"] == 100 and w["b"] == 5
    assert sorvane.Weights(numpy.full(59, 7, dtype=numpy.int32)) == sorvane.Weights(7)
    s = sorvane.Stream(numpy.uint32(4294967295))
    assert s.names("en", numpy.int64(3), min_length=numpy.int16(2)) == \
        sorvane.Stream(4294967295).names("en", 3, min_length=2)
    assert sorvane.Weights().scaled("en", numpy.float32(0.5)) == sorvane.Weights().scaled("en", 0.5)


def test_weights_compare_copy_and_show_by_value() -> None:
    w = sorvane.Weights.preset("names")
    assert w == sorvane.Weights(list(w.values())) and w != sorvane.Weights()
    assert w != list(w.values()) and w != dict(w) and (w == "names") is False
    assert eval(repr(w), {"sorvane": sorvane}) == w
    for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
        assert pickle.loads(pickle.dumps(w, protocol=protocol)) == w
    for twin in (copy.copy(w), copy.deepcopy(w)):
        twin["а"] = 1
        assert w["а"] == 100 and twin == sorvane.Weights(
            {**dict(w), "а": 1})
    with pytest.raises(TypeError):
        hash(w)


def test_new_weights_leave_the_old_unchanged() -> None:
    w = sorvane.Weights()
    w.from_samples("ru", "Барбос")
    w.scaled("en", 2)
    assert w == sorvane.Weights()
    # Only the named language changes.
    assert list(w.scaled("en", 2).values())[:33] == [10] * 33
    assert list(w.from_samples("ru", "Барбос").values())[33:] == [10] * 26


def test_factors_as_numbers_equal_their_text() -> None:
    w = sorvane.Weights.preset("names")
    for number, text in [(0.5, "0.5"), (3, "3"), (1e-3, ".001"), (2.25, " 2.25 ")]:
        assert w.scaled("ru", number) == w.scaled("ru", text)


@pytest.mark.parametrize("name", ["equal", "names", "hiss", "lala", "zero"])
def test_preset_samples_give_the_preset_by_get_on_both_pages(
        name: str, tmp_path: pathlib.Path) -> None:
    ru = sorvane.Weights.preset_samples(name, "ru")
    en = sorvane.Weights.preset_samples(name, "en")
    for text in (ru, en):
        assert re.search(r"\r(?!\n)|(?<!\r)\n", text) is None, "lines end in CR LF"
    saved = cli_saved(["--preset", name], tmp_path / "cli.svs")
    for start in (0, 55):
        w = sorvane.Weights(start).from_samples("ru", ru).from_samples("en", en)
        assert w.format().encode() == saved
        assert w == sorvane.Weights.preset(name)
    if name == "zero":
        assert (ru, en) == ("", "")
