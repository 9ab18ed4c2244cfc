"""Fixtures: small sample files of each language, and Ctrl+C as a terminal gives it."""

import pathlib
import signal
from collections.abc import Iterator

import pytest

from support import EN_SAMPLES, RU_SAMPLES


@pytest.fixture(scope="session")
def samples(tmp_path_factory: pytest.TempPathFactory) -> dict[str, pathlib.Path]:
    root = tmp_path_factory.mktemp("samples")
    files = {"ru": root / "ru.txt", "en": root / "en.txt"}
    files["ru"].write_bytes(RU_SAMPLES.encode("cp1251"))
    files["en"].write_bytes(EN_SAMPLES)
    return files


@pytest.fixture(scope="session", autouse=True)
def ctrl_c_raises() -> Iterator[None]:
    # A shell starts a background job with SIGINT ignored, and Python leaves it so: the tests
    # of Ctrl+C would then wait for ever, or press it to no effect.
    before = signal.signal(signal.SIGINT, signal.default_int_handler)
    yield
    signal.signal(signal.SIGINT, before)
