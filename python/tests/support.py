"""What the tests share: sorvane-cli as the reference, and weight steps done both ways."""

import os
import pathlib
import re
import subprocess
import sys
import textwrap

import sorvane

ROOT = pathlib.Path(__file__).resolve().parents[2]
CLI = pathlib.Path(os.environ.get("SORVANE_CLI", ROOT / "build/release/cli/sorvane-cli"))

# Sample names of each language, written to files as Windows-1251 (Russian) and with CR LF
# line ends (English), as old sample files come.
RU_SAMPLES = "Барбос\nБобик\nЖучка\nЁлка\nщавель\n"
EN_SAMPLES = b"Rex\r\nBuddy\r\nMax\r\nxylophone\r\n"


def golden_batch() -> list[str]:
    """The first batch of seed 2, from the header the program's other tests read."""
    header = (ROOT / "tests/golden.hpp").read_text(encoding="utf-8")
    found = re.search(r'R"batch\((.*?)\)batch"', header, re.S)
    assert found is not None
    return found.group(1).splitlines()


def cli(*args: object) -> list[str]:
    """The lines sorvane-cli prints for `args`, failing the test on any error."""
    run = subprocess.run([CLI, *map(str, args)], capture_output=True)
    assert run.returncode == 0, run.stderr.decode()
    return run.stdout.decode("utf-8").splitlines()


def cli_error(*args: object, status: int = 1) -> str:
    """sorvane-cli's message for a run that must fail with `status` (1 for bad input, 2 for
    bad usage), without the program's name."""
    run = subprocess.run([CLI, "--seed", "1", *map(str, args)], capture_output=True)
    assert run.returncode == status, run.stdout
    return run.stderr.decode("utf-8").strip().removeprefix("sorvane-cli: ")


def cli_saved(args: list[object], path: pathlib.Path) -> bytes:
    """The .svs bytes sorvane-cli saves after the weight options `args`."""
    cli(*args, "--save", path, "--lang", "en", "--count", 0)
    return path.read_bytes()


def replay(steps: list[tuple[object, ...]], tmp: pathlib.Path,
           samples: dict[str, pathlib.Path]) -> tuple[list[object], sorvane.Weights]:
    """sorvane-cli's weight options for `steps`, and the Weights the module makes of them.

    A step is ("preset", name), ("samples", lang), ("scale", lang, factor),
    ("load", svs bytes), ("parse", svs bytes) or ("set", key, value). sorvane-cli has no
    option that sets one weight, so a "set" edits the line of the file it saves and loads
    that instead.
    """
    args: list[object] = []
    w = sorvane.Weights()
    for n, (kind, *rest) in enumerate(steps):
        if kind == "preset":
            args += ["--preset", rest[0]]
            w = sorvane.Weights.preset(rest[0])
        elif kind == "samples":
            lang = rest[0]
            args += [f"--samples-{lang}", samples[lang]]
            w = w.from_samples(lang, samples[lang].read_bytes())
        elif kind == "scale":
            lang, factor = rest
            args += [f"--scale-{lang}", factor]
            w = w.scaled(lang, factor)
        elif kind in ("load", "parse"):
            path = tmp / f"{n}.svs"
            path.write_bytes(rest[0])
            args += ["--load", path]
            w = sorvane.Weights.load(path) if kind == "load" else sorvane.Weights.parse(rest[0])
        elif kind == "set":
            key, value = rest
            lines = cli_saved(args, tmp / f"{n}-before.svs").split(b"\r\n")
            index = sorvane.LETTERS.index(key.lower())
            lines[index] = str(value).encode()
            path = tmp / f"{n}.svs"
            path.write_bytes(b"\r\n".join(lines))
            args = ["--load", path]
            w[key] = value
        else:
            raise AssertionError(kind)
    return args, w


# An .svs file as people write them by hand: spaces and tabs, values past the sliders' range.
ODD_SVS = ("150 -5\t" + " ".join(str(v) for v in range(57)) + "\r\n").encode()

# The weights every comparison runs with, as steps.
WEIGHT_CASES = {
    "start": [],
    **{f"preset-{p}": [("preset", p)] for p in ("equal", "names", "hiss", "lala", "zero")},
    "samples": [("samples", "ru"), ("samples", "en")],
    "scaled": [("preset", "lala"), ("scale", "ru", 0.5), ("scale", "en", "2.5")],
    "preset-after-scale": [("scale", "ru", 3), ("scale", "en", "1e1"), ("preset", "hiss")],
    "loaded": [("load", ODD_SVS)],
    "parsed": [("parse", ODD_SVS), ("scale", "en", 0.3)],
    "set": [("preset", "names"), ("set", "ё", 40), ("set", "Z", 0), ("set", "а", 100),
            ("set", "z", 55)],
}


# What every child starts with: Ctrl+C's own handler (see conftest.py), and a way to press it.
CHILD_PROLOGUE = """\
import os, signal, threading, time
signal.signal(signal.SIGINT, signal.default_int_handler)

def press_ctrl_c_after(seconds, pressed):
    def press():
        pressed.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)
    threading.Timer(seconds, press).start()
"""


def run_child(code: str, timeout: float = 60) -> str:
    """What `code` prints, run in an interpreter of its own with the module: a test of
    threads or signals that goes wrong may hang or leave threads behind, and only a child
    can be ended then. A child that fails or hangs fails the test."""
    run = subprocess.run([sys.executable, "-c", CHILD_PROLOGUE + textwrap.dedent(code)],
                         capture_output=True, text=True, timeout=timeout)
    assert run.returncode == 0, run.stderr
    return run.stdout
