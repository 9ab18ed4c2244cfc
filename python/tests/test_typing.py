"""help(sorvane) shows the docstrings; the stubs type a user's program under mypy --strict,
in the build tree and as installed."""

import doctest
import importlib.machinery
import inspect
import json
import os
import pathlib
import pydoc
import re
import subprocess
import sys

import pytest

import sorvane

HERE = pathlib.Path(__file__).resolve().parent


def test_help_shows_the_docstrings_and_signatures() -> None:
    text = pydoc.render_doc(sorvane, renderer=pydoc.plaintext)
    for shown in ["Pronounceable random names from letter weights.",
                  "class Weights", "class Stream", "class InputError(Error, builtins.ValueError)",
                  "class FileError(Error, builtins.OSError)",
                  "names(self, lang, count, weights=None, *, style=None, unique=False, min_length=0",
                  "iter_names(self, lang, *, weights=None, style=None, unique=False",
                  "class Style", "learn(lang, text)",
                  "FileNotFoundError, PermissionError",
                  "A Stream may be shared by threads"]:
        assert shown in text
    for cls in (sorvane.Weights, sorvane.Stream, sorvane.Style):
        for name in dir(cls):
            if not name.startswith("_"):
                assert getattr(cls, name).__doc__, f"{cls.__name__}.{name} has no docstring"


def test_the_stream_explains_every_filter_it_takes() -> None:
    filters = [name for name, p in inspect.signature(sorvane.Stream.names).parameters.items()
               if p.kind is p.KEYWORD_ONLY and name != "style"]
    explained = sorvane.Stream.__doc__.split("Filters")[1]
    assert len(filters) == 8
    for name in filters:
        assert re.search(rf"^  {name} ", explained, re.M), f"help(sorvane.Stream) misses {name}"


def test_the_readme_example_runs() -> None:
    readme = (HERE.parents[1] / "README.md").read_text(encoding="utf-8")
    found = re.search(r"^## From Python$.*?^```python$(.*?)^```$", readme, re.S | re.M)
    assert found is not None
    exec(found.group(1), {})


def test_the_example_in_the_module_docstring_runs() -> None:
    result = doctest.testmod(sorvane, optionflags=doctest.NORMALIZE_WHITESPACE)
    assert result.attempted > 0 and result.failed == 0


def mypy(path: pathlib.Path, site: str) -> subprocess.CompletedProcess[str]:
    env = dict(os.environ, PYTHONPATH=site)
    return subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-incremental",
                           "--cache-dir", os.devnull, str(path)],
                          capture_output=True, text=True, env=env, cwd=path.parent)


# Each line is a mistake the stubs must catch.
MISTAKES = """\
import sorvane
s = sorvane.Stream(2)
s.names(5, "en")
s.names("de", 5)
sorvane.Weights.preset("bogus")
count: int = s.batch()
s.seed = 3
s.batch(sorvane.Weights(), True)
sorvane.Weights()["a"] = 1.5
sorvane.Weights().scaled("en", None)
sorvane.Weights.preset_samples("names", "de")
s.batch(style="given")
"""


def test_the_stubs_type_a_program_and_catch_its_mistakes(tmp_path: pathlib.Path) -> None:
    site = str(pathlib.Path(sorvane.__file__).parents[1])
    good = mypy(HERE / "typed_usage.py", site)
    assert good.returncode == 0, good.stdout
    bad = tmp_path / "mistakes.py"
    bad.write_text(MISTAKES)
    found = mypy(bad, site)
    flagged = {int(line.split(":")[1]) for line in found.stdout.splitlines() if ": error:" in line}
    assert flagged == set(range(3, MISTAKES.count("\n") + 1)), found.stdout


def test_the_installed_package_imports_and_types(tmp_path: pathlib.Path) -> None:
    build = os.environ.get("SORVANE_PYTHON_BUILD")
    if not build:
        pytest.skip("SORVANE_PYTHON_BUILD names no build folder to install from")
    subprocess.run(["cmake", "--install", build, "--component", "python", "--prefix", tmp_path],
                   check=True, capture_output=True)
    site = tmp_path / "lib/python3/dist-packages"
    extension = "_sorvane" + importlib.machinery.EXTENSION_SUFFIXES[0]
    assert {p.name for p in (site / "sorvane").iterdir()} == \
        {"__init__.py", "_sorvane.pyi", "py.typed", extension}
    # The installed module finds libsorvane.so.1 where the system keeps it, not in the build.
    dynamic = subprocess.run(["readelf", "-d", site / "sorvane" / extension],
                             capture_output=True, text=True, check=True).stdout
    assert "libsorvane.so.1" in dynamic and "RUNPATH" not in dynamic and "RPATH" not in dynamic
    library = pathlib.Path(build) / "capi"
    run = subprocess.run(
        [sys.executable, "-c", "import sorvane, pydoc; print(sorvane.__file__);"
         "print(sorvane.Stream(2).batch()[0]);"
         "print(pydoc.render_doc(sorvane, renderer=pydoc.plaintext))"],
        capture_output=True, text=True,
        env=dict(os.environ, PYTHONPATH=str(site), LD_LIBRARY_PATH=str(library)))
    assert run.returncode == 0, run.stderr
    lines = run.stdout.splitlines()
    assert lines[0].startswith(str(site)) and lines[1] == "Рюпчул"
    assert "class Stream" in run.stdout
    assert mypy(HERE / "typed_usage.py", str(site)).returncode == 0


def test_pyright_strict_types_a_program_using_every_public_name(tmp_path: pathlib.Path) -> None:
    pyright = HERE.parents[1] / "web/node_modules/.bin/pyright"
    assert pyright.exists(), "pyright is missing: run npm ci --prefix web"
    site = str(pathlib.Path(sorvane.__file__).parents[1])
    (tmp_path / "pyrightconfig.json").write_text(json.dumps({
        "typeCheckingMode": "strict", "pythonVersion": "3.11", "extraPaths": [site],
        "include": [str(HERE / "typed_usage.py")],
    }))
    run = subprocess.run([pyright, "--project", tmp_path, "--pythonpath", sys.executable],
                         capture_output=True, text=True)
    assert run.returncode == 0, run.stdout + run.stderr
    assert "0 errors, 0 warnings" in run.stdout


def test_the_typed_program_uses_every_public_name() -> None:
    used = (HERE / "typed_usage.py").read_text()
    names = set(sorvane.__all__) | {f"{cls.__name__}.{name}" for cls in (sorvane.Weights, sorvane.Stream, sorvane.Style)
                                    for name in vars(cls) if not name.startswith("_")}
    for name in names:
        assert re.search(r"\." + re.escape(name.split(".")[-1]) + r"\b", used), name
