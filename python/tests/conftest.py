"""Fixtures: small sample files of each language."""

import pathlib

import pytest

from support import EN_SAMPLES, RU_SAMPLES


@pytest.fixture(scope="session")
def samples(tmp_path_factory: pytest.TempPathFactory) -> dict[str, pathlib.Path]:
    root = tmp_path_factory.mktemp("samples")
    files = {"ru": root / "ru.txt", "en": root / "en.txt"}
    files["ru"].write_bytes(RU_SAMPLES.encode("cp1251"))
    files["en"].write_bytes(EN_SAMPLES)
    return files
