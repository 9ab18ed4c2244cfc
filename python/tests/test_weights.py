"""Every weight operation against the .svs file sorvane-cli saves after the same steps."""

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


def test_letters_and_indexes_reach_the_same_weight() -> None:
    w = sorvane.Weights()
    assert len(w) == 59 == len(sorvane.LETTERS)
    assert sorvane.LETTERS[:3] == ("а", "е", "ё") and sorvane.LETTERS[33] == "a"
    assert sorvane.LETTERS[-1] == "z"
    for key, index in [("ё", 2), ("Ё", 2), ("а", 0), ("Z", 58), ("y", 38), (-59, 0), (-1, 58)]:
        w[key] = index
        assert w[index] == index and w[key] == index
    assert list(w)[:3] == [0, 10, 2]
    assert sum(1 for _ in w) == 59


def test_weights_compare_copy_and_show_by_value() -> None:
    w = sorvane.Weights.preset("names")
    assert w == sorvane.Weights(list(w)) and w != sorvane.Weights()
    assert w != list(w) and (w == "names") is False
    assert eval(repr(w), {"sorvane": sorvane}) == w
    assert pickle.loads(pickle.dumps(w)) == w
    twin = copy.deepcopy(w)
    twin[0] = 1
    assert w[0] == 100
    with pytest.raises(TypeError):
        hash(w)


def test_new_weights_leave_the_old_unchanged() -> None:
    w = sorvane.Weights()
    w.from_samples("ru", "Барбос")
    w.scaled("en", 2)
    assert w == sorvane.Weights()
    # Only the named language changes.
    assert list(w.scaled("en", 2))[:33] == [10] * 33
    assert list(w.from_samples("ru", "Барбос"))[33:] == [10] * 26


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
